#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace pulp::Log {
namespace {
Sink& sink() {
  static Sink s;
  return s;
}
bool& echo() {
  static bool e = true;
  return e;
}
// Text from outside (a download, an SDK's message) may hold line breaks or terminal control sequences: each
// control character is written as an escape, so a call is always one line and never drives the terminal.
bool isControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (!isControl(c)) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    }
  }
  return out;
}

void write(std::string_view raw, bool isError) {
  std::string copy;
  std::string_view text = raw;
  if (std::any_of(raw.begin(), raw.end(), isControl)) {
    copy = escaped(raw);
    text = copy;
  }
  if (echo()) {
    std::fprintf(stderr, "%s%.*s\n", isError ? "error: " : "", static_cast<int>(text.size()), text.data());
  }
  if (sink()) sink()(text, isError);
}
}  // namespace

void line(std::string_view text) {
  write(text, false);
}
void error(std::string_view text) {
  write(text, true);
}
void setSink(Sink s) {
  sink() = std::move(s);
}
void setEcho(bool e) {
  echo() = e;
}
}  // namespace pulp::Log
