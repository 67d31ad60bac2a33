// The video subsystem starts with the X input method's compose table left out, and the environment the game
// hands to programs it opens later is the one it was given.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ScopedEnv.h"
#include "frontend/VideoStart.h"

namespace pulp {
namespace {

TEST(VideoStart, TheComposeSettingIsAsItWasOnceVideoHasStarted) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  for (const char* before : {static_cast<const char*>(nullptr), "/home/player/.XCompose"}) {
    SCOPED_TRACE(before ? before : "not set");
    const ScopedEnv given("XCOMPOSEFILE", before);
    ASSERT_TRUE(startVideoSubsystem()) << SDL_GetError();
    const char* after = std::getenv("XCOMPOSEFILE");
    if (before) {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, before);
    } else {
      EXPECT_EQ(after, nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

}  // namespace
}  // namespace pulp
