// The video subsystem starts with the X input method's compose table left out, and the environment the game
// hands to programs it opens later is the one it was given.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "frontend/VideoStart.h"

namespace pulp {
namespace {

TEST(VideoStart, TheComposeSettingIsAsItWasOnceVideoHasStarted) {
  const char* kVariable = "XCOMPOSEFILE";
  const char* given = std::getenv(kVariable);
  const std::optional<std::string> outside = given ? std::optional<std::string>(given) : std::nullopt;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  for (const char* before : {static_cast<const char*>(nullptr), "/home/player/.XCompose"}) {
    SCOPED_TRACE(before ? before : "not set");
    if (before) {
      setenv(kVariable, before, 1);
    } else {
      unsetenv(kVariable);
    }
    ASSERT_TRUE(startVideoSubsystem()) << SDL_GetError();
    const char* after = std::getenv(kVariable);
    if (before) {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, before);
    } else {
      EXPECT_EQ(after, nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  if (outside) {
    setenv(kVariable, outside->c_str(), 1);
  } else {
    unsetenv(kVariable);
  }
}

}  // namespace
}  // namespace pulp
