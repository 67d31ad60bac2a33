#include "frontend/VideoStart.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pulp {

bool startVideoSubsystem() {
  constexpr const char* kComposeFile = "XCOMPOSEFILE";
  const char* before = std::getenv(kComposeFile);
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  setenv(kComposeFile, "/dev/null", 1);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (saved) {
    setenv(kComposeFile, saved->c_str(), 1);
  } else {
    unsetenv(kComposeFile);
  }
  return started;
}

}  // namespace pulp
