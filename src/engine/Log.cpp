#include "platform/Log.h"

#include <cstdio>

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
void write(std::string_view text, bool isError) {
  if (echo()) {
    std::fprintf(stderr, "%s%.*s\n", isError ? "error: " : "", static_cast<int>(text.size()), text.data());
  }
  if (sink()) sink()(text, isError);
}
}  // namespace

void line(std::string_view text) { write(text, false); }
void error(std::string_view text) { write(text, true); }
void setSink(Sink s) { sink() = std::move(s); }
void setEcho(bool e) { echo() = e; }
}  // namespace pulp::Log
