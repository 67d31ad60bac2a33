/*
 * Reads and rewrites the size of an SVG by editing its text, without parsing the document.
 * findRoot() splits the root start tag into attributes, naturalSize() works out a size from them,
 * and svgRows() builds a new tag and copies everything around it unchanged. The tag and its
 * attributes are views into the caller's text, so that text must outlive them; the result is a
 * string of its own.
 */
#include "frontend/SvgText.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace pulp {
namespace {

struct Attribute {
  std::string_view name;
  std::string_view value;
  std::string_view text;  // the whole `name="value"`, for copying it unchanged
};

struct RootTag {
  std::size_t begin = 0;  // at "<svg"
  std::size_t end = 0;    // just past the closing '>'
  std::vector<Attribute> attributes;
  std::string_view closing;  // ">" or "/>"
};

bool isSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The root element's start tag: the first "<svg" that is a whole element name, outside the prolog and
// comments.
std::optional<RootTag> findRoot(std::string_view s) {
  std::size_t at = 0;
  while ((at = s.find('<', at)) != std::string_view::npos) {
    // Comments are skipped whole, so an "<svg" inside one is not taken for the root. One that
    // never closes ends the search.
    if (s.compare(at, 4, "<!--") == 0) {
      const std::size_t close = s.find("-->", at + 4);
      if (close == std::string_view::npos) return std::nullopt;
      at = close + 3;
      continue;
    }
    // The character after the name must end it, so an element such as "<svgfoo>" is passed over.
    if (s.compare(at, 4, "<svg") != 0 || at + 4 >= s.size() ||
        !(isSpace(s[at + 4]) || s[at + 4] == '>' || s[at + 4] == '/')) {
      ++at;
      continue;
    }
    RootTag tag;
    tag.begin = at;
    std::size_t i = at + 4;
    while (i < s.size()) {
      while (i < s.size() && isSpace(s[i])) ++i;
      if (i >= s.size()) return std::nullopt;
      if (s[i] == '>' || s.compare(i, 2, "/>") == 0) {
        tag.closing = s[i] == '>' ? s.substr(i, 1) : s.substr(i, 2);
        tag.end = i + tag.closing.size();
        return tag;
      }
      const std::size_t nameBegin = i;
      while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
      const std::string_view name = s.substr(nameBegin, i - nameBegin);
      while (i < s.size() && isSpace(s[i])) ++i;
      // An attribute without a value, or a '/' not followed by '>', makes the whole tag
      // unreadable.
      if (name.empty() || i >= s.size() || s[i] != '=') return std::nullopt;
      ++i;
      while (i < s.size() && isSpace(s[i])) ++i;
      if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return std::nullopt;
      const char quote = s[i];
      const std::size_t close = s.find(quote, i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      // For width="10" the name is width, the value 10, and the text all of it, quotes included.
      tag.attributes.push_back(
          {name, s.substr(i + 1, close - i - 1), s.substr(nameBegin, close + 1 - nameBegin)});
      i = close + 1;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

const Attribute* find(const RootTag& tag, std::string_view name) {
  for (const auto& a : tag.attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// A length in px: a plain number or one in px; other units (%, em...) do not give a size here.
std::optional<float> length(std::string_view v) {
  while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
  float value = 0;
  // from_chars stops at the first character that is not part of the number, leaving the unit in
  // `rest`: "12.5px" gives 12.5 and "px", while "50%" leaves "%" and is refused below.
  const auto [rest, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || value <= 0) return std::nullopt;
  const std::string_view unit(rest, static_cast<std::size_t>(v.data() + v.size() - rest));
  if (unit.empty() || unit == "px") return value;
  return std::nullopt;
}

// A viewBox's four numbers ("minx miny width height", spaces or commas); nullopt unless the box has an area.
struct ViewBox {
  float x, y, width, height;
};
std::optional<ViewBox> parseViewBox(std::string_view v) {
  float numbers[4];
  int count = 0;
  const char* p = v.data();
  const char* const end = v.data() + v.size();
  while (count < 4 && p < end) {
    while (p < end && (isSpace(*p) || *p == ',')) ++p;
    if (p >= end) break;
    const auto [next, ec] = std::from_chars(p, end, numbers[count]);
    if (ec != std::errc()) return std::nullopt;
    ++count;
    p = next;
  }
  // "0 0 24,24" passes, "0 0 24" has too few numbers. Anything after the fourth number is ignored.
  if (count != 4 || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return ViewBox{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<Vec2> viewBoxSize(std::string_view v) {
  const auto box = parseViewBox(v);
  return box ? std::optional<Vec2>(Vec2{box->width, box->height}) : std::nullopt;
}

std::string number(double v) {
  char text[32];
  // Nine significant digits are enough to tell any two floats apart.
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::optional<Vec2> naturalSize(const RootTag& tag) {
  const Attribute* w = find(tag, "width");
  const Attribute* h = find(tag, "height");
  const std::optional<float> width = w ? length(w->value) : std::nullopt;
  const std::optional<float> height = h ? length(h->value) : std::nullopt;
  // Both sides are needed: width="100" without a height, and with a viewBox of "0 0 24 24", gives
  // 24 x 24.
  if (width && height) return Vec2{*width, *height};
  const Attribute* box = find(tag, "viewBox");
  return box ? viewBoxSize(box->value) : std::nullopt;
}

}  // namespace

std::optional<Vec2> svgNaturalSize(std::string_view svg) {
  const auto tag = findRoot(svg);
  return tag ? naturalSize(*tag) : std::nullopt;
}

std::optional<std::string> svgResized(std::string_view svg, int width, int height) {
  return svgRows(svg, width, height, 0, height);
}

std::optional<std::string> svgRows(std::string_view svg, int width, int height, int firstRow, int rows) {
  const auto tag = findRoot(svg);
  // Subtracting firstRow, rather than adding it to rows, keeps the range check from overflowing.
  if (!tag || width <= 0 || height <= 0 || firstRow < 0 || rows <= 0 || rows > height - firstRow) {
    return std::nullopt;
  }
  const auto natural = naturalSize(*tag);
  if (!natural) return std::nullopt;
  const Attribute* declaredBox = find(*tag, "viewBox");
  const auto parsedBox = declaredBox ? parseViewBox(declaredBox->value) : std::nullopt;
  const bool whole = firstRow == 0 && rows == height;
  // The whole picture keeps its own box; a band of rows gets the matching slice of it, so that box must be
  // readable.
  if (!whole && declaredBox && !parsedBox) return std::nullopt;
  // A whole picture's viewBox is copied as it stands, even if parseViewBox() could not read it.
  const bool keepBox = whole && declaredBox;
  std::string out;
  out.reserve(svg.size() + 128);
  out.append(svg.substr(0, tag->begin));
  out.append("<svg");
  for (const auto& a : tag->attributes) {
    // These are left out because the new tag gets its own below, and an attribute given twice is
    // not well-formed XML.
    if (a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio") continue;
    if (a.name == "viewBox" && !keepBox) continue;
    out.push_back(' ');
    out.append(a.text);
  }
  if (!keepBox) {
    // Without a viewBox the drawing's units are its natural size, so that becomes the box;
    // otherwise a new width and height would crop the drawing instead of scaling it.
    const ViewBox box = parsedBox ? *parsedBox : ViewBox{0, 0, natural->x, natural->y};
    const double unitsPerRow = static_cast<double>(box.height) / height;
    // A box "0 0 24 24" drawn 96 rows high has 0.25 units per row, so 48 rows from row 24 get the
    // box "0 6 24 12".
    out.append(" viewBox=\"" + number(box.x) + " " + number(box.y + firstRow * unitsPerRow) + " " +
               number(box.width) + " " + number(rows * unitsPerRow) + "\"");
  }
  // The height is the band's, not the picture's. "none" stretches the box to fill it exactly;
  // otherwise a different aspect ratio would add margins and the bands would not meet.
  out.append(" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(rows) +
             "\" preserveAspectRatio=\"none\"");
  // Reusing the original ending keeps a self-closing root self-closing.
  out.append(tag->closing);
  out.append(svg.substr(tag->end));
  return out;
}

}  // namespace pulp
