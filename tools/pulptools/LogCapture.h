#pragma once
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace pulp::tools {

/// Collects the error-log lines written while it lives, and keeps them off stderr, so a check can report
/// them as its own findings. One at a time: it owns the log's capture sink until it goes.
class LogCapture {
 public:
  LogCapture() {
    Log::setEcho(false);
    Log::setSink([this](std::string_view text, bool isError) {
      if (isError) lines_.emplace_back(text);
    });
  }
  ~LogCapture() {
    Log::setSink({});
    Log::setEcho(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// A place in the lines collected so far, for takeSince().
  std::size_t mark() const { return lines_.size(); }
  /// The lines collected after `mark`, removed from the capture.
  std::vector<std::string> takeSince(std::size_t mark) {
    if (mark >= lines_.size()) return {};
    std::vector<std::string> taken(
        std::make_move_iterator(lines_.begin() + static_cast<std::ptrdiff_t>(mark)),
        std::make_move_iterator(lines_.end()));
    lines_.resize(mark);
    return taken;
  }
  /// Every line collected, removed from the capture.
  std::vector<std::string> take() { return std::exchange(lines_, {}); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace pulp::tools
