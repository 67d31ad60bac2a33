// The game run headless, as CI and tools run it: the fixed-step loop ends on time, and screenshots are PNGs
// of what the player would see at the asked game times.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include "FrontendTestSupport.h"
#include "engine/Engine.h"
#include "frontend/FrontEnd.h"
#include "frontend/Renderer.h"
#include "frontend/Screenshots.h"
#include "game/GameSetup.h"
#include "platform/Clock.h"
#include "support/SceneFixture.h"

namespace pulp {
namespace {

// The kitchen image is as large as the 540x960 canvas, so the drawn area in a screenshot shows
// exactly where the canvas lies.
constexpr const char* kScene = R"({"objects": [
  {"name": "Background", "components": [
    {"type": "Image", "sprite": "background/kitchen.svg", "size": [540, 960], "raycastTarget": false}]},
  {"name": "Title", "position": [0, 200], "components": [
    {"type": "TextLabel", "text": "Pulp Parade", "fontSize": 48, "bold": true}]}
]})";

class HeadlessRun : public ::testing::Test {
 protected:
  GameSetup& setup() {
    // The scene has to be registered before its list is copied into the options below.
    fixture_.scene("0 Start", kScene);
    GameOptions options;
    options.dataDir = data_.path();
    options.scenes = fixture_.config().scenes;
    options.headless = true;
    options.fast = true;
    setup_ = std::make_unique<GameSetup>(options);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that has
    // a result.
    EXPECT_TRUE(setup_->start());
    return *setup_;
  }
  FrontEndOptions frontEndOptions() const {
    FrontEndOptions o;
    o.headless = true;
    o.fast = true;
    return o;
  }

  test::SceneFixture fixture_;
  test::TempDir data_;
  test::TempDir out_;
  // Declared last, so it is destroyed first, before the data folder and the scenes it was started
  // with.
  std::unique_ptr<GameSetup> setup_;
};

TEST_F(HeadlessRun, RunsExactlyTheAskedGameTimeWithNoRendererAtAll) {
  GameSetup& game = setup();
  FrontEndOptions o = frontEndOptions();
  o.seconds = 1.5;
  FrontEnd frontEnd(game.engine(), o);
  EXPECT_TRUE(frontEnd.headless());
  EXPECT_EQ(frontEnd.renderer(), nullptr);
  long steps = 0;
  frontEnd.setAfterStep([&] { ++steps; });
  EXPECT_EQ(frontEnd.run(), 0);
  // 1.5 seconds at 60 fixed steps a second make 90 steps, and the callback must run once for each.
  EXPECT_EQ(Clock::frame(), 90);
  EXPECT_EQ(steps, 90);
  EXPECT_EQ(frontEnd.framesDrawn(), 0);
}

TEST_F(HeadlessRun, ScreenshotIsAPngOfTheWindowSizeShowingTheScene) {
  GameSetup& game = setup();
  FrontEndOptions o = frontEndOptions();
  o.window.width = 270;
  o.window.height = 600;  // taller than 9:16: bars above and below
  o.screenshotPath = out_.path() / "shot.png";
  o.screenshotTimes = {0.5};
  FrontEnd frontEnd(game.engine(), o);
  EXPECT_EQ(frontEnd.run(), 0);
  EXPECT_NEAR(Clock::time(), 0.5, 1e-9);  // with no time given, the run ends at the last shot

  SDL_Surface* shot = IMG_Load((out_.path() / "shot.png").c_str());
  // Fatal, since the lines below dereference the surface.
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 270);
  EXPECT_EQ(shot->h, 600);
  // The canvas is 270x480 from y = 60: the bars are bare, the kitchen covers the canvas.
  EXPECT_TRUE(test::pixelAt(shot, 135, 20).near(Renderer::kBarColor));
  EXPECT_TRUE(test::pixelAt(shot, 135, 580).near(Renderer::kBarColor));
  const test::PixelBox drawn = test::changedBox(shot, Renderer::kBarColor);
  // Half scale makes the canvas 480 rows high, leaving 600 - 480 = 120 for two bars of 60. The box
  // edges are inclusive, so the last canvas row is 60 + 480 - 1 = 539.
  EXPECT_EQ(drawn.top, 60);
  EXPECT_EQ(drawn.bottom, 539);
  const test::PixelBox notCanvas = test::changedBox(shot, Renderer::kCanvasColor);
  EXPECT_FALSE(notCanvas.empty());
  // And it is a picture, not one flat colour: many different colours across the canvas.
  std::set<std::uint32_t> colours;
  // Every seventh pixel each way gives 69 rows of 39 samples, enough to count colours without
  // reading the whole canvas.
  for (int y = 60; y < 540; y += 7) {
    for (int x = 0; x < 270; x += 7) {
      const test::Pixel p = test::pixelAt(shot, x, y);
      colours.insert(static_cast<std::uint32_t>(p.r << 16 | p.g << 8 | p.b));
    }
  }
  EXPECT_GT(colours.size(), 20u);
  SDL_FreeSurface(shot);
}

TEST_F(HeadlessRun, SeveralShotsGetTheirTimesInTheirNamesAndAnUnwritableOneFailsTheRun) {
  GameSetup& game = setup();
  FrontEndOptions o = frontEndOptions();
  // The "deeper" folder does not exist yet, so the run has to create it.
  o.screenshotPath = out_.path() / "deeper" / "shot.png";
  // Out of order and with 1 twice: the two distinct times must still give one file each.
  o.screenshotTimes = {1, 0.25, 1};
  o.seconds = 2;
  {
    // The block destroys this front end before a second one is built on the same engine.
    FrontEnd frontEnd(game.engine(), o);
    EXPECT_EQ(frontEnd.run(), 0);
  }
  // The asked 2 seconds decide the end here, not the last shot at 1.
  EXPECT_NEAR(Clock::time(), 2, 1e-9);
  EXPECT_TRUE(std::filesystem::exists(out_.path() / "deeper" / "shot-0.25s.png"));
  EXPECT_TRUE(std::filesystem::exists(out_.path() / "deeper" / "shot-1s.png"));
  EXPECT_FALSE(std::filesystem::exists(out_.path() / "deeper" / "shot.png"));

  // Nobody can create a folder under /proc, not even root, so this write fails whoever runs the
  // test.
  o.screenshotPath = "/proc/no-such-folder/shot.png";
  // The game clock already stands at 2 from the first run, so the next shot is set later than
  // that.
  o.screenshotTimes = {2.5};
  // Replaces the 2 seconds still held in the options, which would end before the shot at 2.5.
  o.seconds = -1;
  FrontEnd again(game.engine(), o);
  EXPECT_EQ(again.run(), 1);
}

TEST(ScreenshotNames, TheTimeGoesBeforeTheExtensionOnlyWhenThereAreSeveral) {
  // A single time keeps the given name unchanged.
  EXPECT_EQ(Screenshots("out/a.png", {1.5}).fileFor(1.5), "out/a.png");
  const Screenshots several("out/a.png", {1.5, 3, 0.1});
  EXPECT_EQ(several.fileFor(1.5), "out/a-1.5s.png");
  // Whole seconds carry no decimals, so 3 gives "-3s" and not "-3.0s".
  EXPECT_EQ(several.fileFor(3), "out/a-3s.png");
  EXPECT_EQ(several.fileFor(0.1), "out/a-0.1s.png");
  // A path without an extension gets ".png" after the time.
  EXPECT_EQ(Screenshots("shot", {1, 2}).fileFor(2), "shot-2s.png");
}

}  // namespace
}  // namespace pulp
