#include "promotion/CatalogueParser.h"

#include <cstring>
#include <deque>
#include <vector>

namespace pulp {

namespace {

constexpr std::string_view kSeparators[] = {"<key>", "<string>", "<integer>"};
constexpr std::string_view kKeyClose = "</key>";
constexpr std::string_view kStringClose = "</string>";
constexpr std::string_view kIntegerClose = "</integer>";
constexpr std::string_view kDictClose = "</dict>";
constexpr std::size_t kAbsent = std::string_view::npos;
// A duplicate key from a download can be any length; the reason line shows only its start.
constexpr std::size_t kMaxQuotedKey = 80;

bool isCatalogueSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Where the closing tags that matter first occur in one piece, found while the text is scanned once.
struct PieceMarks {
  std::size_t firstClose = kAbsent;  // first "</" of any kind
  std::size_t key = kAbsent;
  std::size_t stringClose = kAbsent;
  std::size_t integerClose = kAbsent;
  bool dictClose = false;
};

std::size_t separatorLength(std::string_view rest) {
  for (std::string_view separator : kSeparators) {
    if (rest.starts_with(separator)) return separator.size();
  }
  return 0;
}

void noteFirst(std::size_t& mark, std::string_view rest, std::string_view tag, std::size_t at) {
  if (mark == kAbsent && rest.starts_with(tag)) mark = at;
}

// The piece with every `tag` removed, trimmed. Nearly every piece holds its tag once, with only white space
// on one side, so the result is a view into the document; otherwise the joined text goes to `owned`.
std::string_view removeAndTrim(std::string_view piece, std::string_view tag, std::size_t first,
                               std::deque<std::string>& owned) {
  const std::string_view head = piece.substr(0, first);
  const std::string_view tail = piece.substr(first + tag.size());
  if (tail.find(tag) == kAbsent) {
    if (trimCatalogueSpace(tail).empty()) return trimCatalogueSpace(head);
    if (trimCatalogueSpace(head).empty()) return trimCatalogueSpace(tail);
  }
  std::string joined(head);
  std::size_t from = first + tag.size();
  for (std::size_t next = piece.find(tag, from); next != kAbsent; next = piece.find(tag, from)) {
    joined.append(piece.substr(from, next - from));
    from = next + tag.size();
  }
  joined.append(piece.substr(from));
  owned.emplace_back(trimCatalogueSpace(joined));
  return owned.back();
}

std::string quotedForReason(std::string_view key) {
  std::string quoted = "\"";
  for (char c : key.substr(0, kMaxQuotedKey)) {
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      quoted += '?';
    } else {
      quoted += c;
    }
  }
  if (key.size() > kMaxQuotedKey) quoted += "...";
  quoted += '"';
  return quoted;
}

class PieceReader {
 public:
  void take(std::string_view piece, const PieceMarks& marks) {
    if (marks.key != kAbsent) keys_.push_back(removeAndTrim(piece, kKeyClose, marks.key, owned_));
    std::string_view closeTag;
    std::size_t closeAt = kAbsent;
    if (marks.stringClose != kAbsent) {
      closeTag = kStringClose;
      closeAt = marks.stringClose;
    } else if (marks.integerClose != kAbsent) {
      closeTag = kIntegerClose;
      closeAt = marks.integerClose;
    } else {
      return;
    }
    if (marks.dictClose) {
      // The last value runs on into the document's tail; it ends at the first closing tag. An empty
      // element there ("<string></string></dict>") gives no value at all.
      if (marks.firstClose != 0) values_.push_back(trimCatalogueSpace(piece.substr(0, marks.firstClose)));
      return;
    }
    values_.push_back(removeAndTrim(piece, closeTag, closeAt, owned_));
  }

  CatalogueParseResult pair() const {
    CatalogueMap map;
    map.reserve(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (i >= values_.size()) {
        return {std::nullopt, "fewer values (" + std::to_string(values_.size()) + ") than keys (" +
                                  std::to_string(keys_.size()) + ")"};
      }
      if (!map.insert(keys_[i], values_[i]))
        return {std::nullopt, "duplicate key " + quotedForReason(keys_[i])};
    }
    return {std::move(map), {}};
  }

 private:
  std::vector<std::string_view> keys_;
  std::vector<std::string_view> values_;
  std::deque<std::string> owned_;  // stable storage for the rare texts that are not views of the document
};

}  // namespace

std::string_view trimCatalogueSpace(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isCatalogueSpace(text[begin])) ++begin;
  while (end > begin && isCatalogueSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

CatalogueParseResult manipulateXMLString(std::string_view xmlFile) {
  PieceReader reader;
  PieceMarks marks;
  const char* const data = xmlFile.data();
  const std::size_t size = xmlFile.size();
  std::size_t pieceStart = 0;
  std::size_t scan = 0;
  while (true) {
    const void* found = scan < size ? std::memchr(data + scan, '<', size - scan) : nullptr;
    if (found == nullptr) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    const std::string_view rest = xmlFile.substr(at);
    if (rest.size() > 1 && rest[1] == '/') {
      const std::size_t inPiece = at - pieceStart;
      if (marks.firstClose == kAbsent) marks.firstClose = inPiece;
      noteFirst(marks.key, rest, kKeyClose, inPiece);
      noteFirst(marks.stringClose, rest, kStringClose, inPiece);
      noteFirst(marks.integerClose, rest, kIntegerClose, inPiece);
      marks.dictClose = marks.dictClose || rest.starts_with(kDictClose);
      scan = at + 2;
      continue;
    }
    const std::size_t separator = separatorLength(rest);
    if (separator == 0) {
      scan = at + 1;
      continue;
    }
    reader.take(xmlFile.substr(pieceStart, at - pieceStart), marks);
    marks = PieceMarks{};
    pieceStart = scan = at + separator;
  }
  reader.take(xmlFile.substr(pieceStart), marks);
  return reader.pair();
}

}  // namespace pulp
