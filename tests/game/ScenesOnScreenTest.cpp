#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "frontend/FontLocator.h"
#include "frontend/Renderer.h"
#include "frontend/Window.h"
#include "game/AutoPlayer.h"
#include "game/GameSetup.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

// Distinct colours on a grid over the frame: a flat or nearly empty screen has few.
std::size_t colours(SDL_Surface* frame) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<std::uint32_t> seen;
  if (!rgba) return 0;
  for (int y = 0; y < rgba->h; y += 6) {
    const auto* row = static_cast<const std::uint32_t*>(rgba->pixels) + y * (rgba->pitch / 4);
    for (int x = 0; x < rgba->w; x += 6) seen.insert(row[x]);
  }
  SDL_FreeSurface(rgba);
  return seen.size();
}

// What a player sees of each scene, drawn headless at 540x960 on the way from a fresh install to the first
// level (the consent screen, the splash, the menu, the play scene): a picture, not a blank screen.
TEST(ScenesOnScreen, EverySceneOnTheWayToTheFirstLevelShowsAPicture) {
  Log::setEcho(false);
  TempDir data;
  GameOptions options;
  options.dataDir = data.path();
  options.headless = true;
  options.fast = true;
  GameSetup setup(options);
  ASSERT_TRUE(setup.start());
  auto window = Window::offscreen(540, 960);
  ASSERT_TRUE(window);
  Renderer renderer(window->renderer(), setup.engine().config().assetDir / "sprites", findGameFonts());
  AutoPlayer bot(setup.engine(), &setup.ads());
  bot.report = [](const std::string&) {};
  std::map<std::string, std::size_t> shown;  // scene -> colours on its second frame
  std::string scene;
  int framesIn = 0;
  for (int f = 0; f < 60 * 60 && shown.size() < 4 && bot.beforeFrame(); ++f) {
    setup.engine().step();
    if (Scenes::activeName() != scene) {
      scene = std::string(Scenes::activeName());
      framesIn = 0;
    }
    if (++framesIn != 2 || shown.count(scene)) continue;
    renderer.drawScene();
    window->present();
    SDL_Surface* frame = window->capture();
    ASSERT_NE(frame, nullptr);
    shown[scene] = colours(frame);
    SDL_FreeSurface(frame);
  }
  Log::setEcho(true);
  for (const char* name : {"0 Start", "P-Splash", "1 Main Menu", "2 GamePLay"}) {
    ASSERT_TRUE(shown.count(name)) << name << " was never on screen";
    EXPECT_GT(shown[name], 40u) << name;
  }
}

}  // namespace
}  // namespace pulp::test
