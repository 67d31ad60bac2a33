#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace pulp {

/// The game's diagnostic log: one line per call, to stderr and to an optional capture sink. Control
/// characters in the text (line breaks from a download, a terminal escape) are written as escapes: "\n",
/// "\x1b".
namespace Log {
/// Writes one line of information. The text must not end in a newline.
void line(std::string_view text);
/// Writes one line to the error log (a failed lookup, bad data); the game goes on.
void error(std::string_view text);

/// Receives every line written after it is set; `isError` tells which log it went to.
using Sink = std::function<void(std::string_view text, bool isError)>;
/// Replaces the capture sink (empty to remove it). Used by tests and tools.
void setSink(Sink sink);
/// Turns the stderr copy on or off (on by default); the sink still receives every line.
void setEcho(bool echo);
}  // namespace Log

}  // namespace pulp
