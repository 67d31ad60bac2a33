#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pulp {

/// The platform's URL handler: receives every address the game opens.
class UrlHandler {
 public:
  virtual ~UrlHandler() = default;
  /// Opens (or records) `url`; returns false when it is refused.
  virtual bool open(std::string_view url) = 0;
};

}  // namespace pulp
