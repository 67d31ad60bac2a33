// SDL events become the engine's input: presses land on the canvas where the player pointed (in any window
// size), a touch presses once, the back keys reach the game, and focus changes pause it once each way.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "frontend/InputRouter.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "support/SceneFixture.h"

namespace pulp {
namespace {

class RouterProbe : public Component {
 public:
  void hit() { ++hits; }
  void onUpdate() override { backSeen = backSeen || App::backKeyDown(); }
  void onApplicationPause(bool paused) override { pauses.push_back(paused); }
  int hits = 0;
  bool backSeen = false;
  std::vector<bool> pauses;
};

// A 100x100 button at canvas (100, -200).
constexpr const char* kScene = R"({"objects": [
  {"name": "Target", "position": [100, -200], "components": [
    {"type": "Image", "size": [100, 100]},
    {"type": "RouterProbe"},
    {"type": "Button", "onClick": [{"target": "Target", "op": "hit"}]}]}
]})";

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event window(Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}
SDL_Event key(SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

class InputRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::instance().add<RouterProbe>("RouterProbe").op("hit", &RouterProbe::hit);
    fixture_.scene("buttons", kScene);
    engine_ = std::make_unique<Engine>(fixture_.config());
    ASSERT_TRUE(engine_->start());
    engine_->step();
    probe_ = Scenes::findActive("Target").get<RouterProbe>();
    ASSERT_NE(probe_, nullptr);
  }
  // Feeds events and runs a frame after each, as the main loop does.
  void feed(InputRouter& router, std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) {
      router.handle(e);
      engine_->step();
    }
  }

  test::SceneFixture fixture_;
  std::unique_ptr<Engine> engine_;
  RouterProbe* probe_ = nullptr;
};

TEST_F(InputRouting, PressesLandWhereThePlayerPointsInAnyWindowSize) {
  // In a 1080x1920 window the button's centre (100, -200) is at (740, 1360).
  InputRouter router(*engine_, 1080, 1920);
  feed(router, {mouse(SDL_MOUSEBUTTONDOWN, 740, 1360), mouse(SDL_MOUSEBUTTONUP, 740, 1360)});
  EXPECT_EQ(probe_->hits, 1);
  // Just outside it: (100 + 55, -200) is at (850, 1360).
  feed(router, {mouse(SDL_MOUSEBUTTONDOWN, 850, 1360), mouse(SDL_MOUSEBUTTONUP, 850, 1360)});
  EXPECT_EQ(probe_->hits, 1);
  // Resized to 800x960 (bars 130 wide): the centre moves to (500, 680).
  feed(router, {window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 960), mouse(SDL_MOUSEBUTTONDOWN, 500, 680),
                mouse(SDL_MOUSEBUTTONUP, 500, 680)});
  EXPECT_EQ(probe_->hits, 2);
  // Other mouse buttons do not press.
  SDL_Event right = mouse(SDL_MOUSEBUTTONDOWN, 500, 680);
  right.button.button = SDL_BUTTON_RIGHT;
  SDL_Event rightUp = right;
  rightUp.type = SDL_MOUSEBUTTONUP;
  feed(router, {right, rightUp});
  EXPECT_EQ(probe_->hits, 2);
}

TEST_F(InputRouting, ATouchPressesOnceAndOnlyTheFirstFingerPlays) {
  InputRouter router(*engine_, 540, 960);
  const float x = 370.0f / 540, y = 680.0f / 960;  // the button's centre
  feed(router, {finger(SDL_FINGERDOWN, 7, x, y),
                mouse(SDL_MOUSEBUTTONDOWN, 370, 680, SDL_TOUCH_MOUSEID),  // SDL's mouse copy of the touch
                finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),                    // a second finger
                finger(SDL_FINGERUP, 8, 0.1f, 0.1f), finger(SDL_FINGERUP, 7, x, y),
                mouse(SDL_MOUSEBUTTONUP, 370, 680, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(probe_->hits, 1);
  feed(router, {finger(SDL_FINGERDOWN, 8, x, y), finger(SDL_FINGERUP, 8, x, y)});
  EXPECT_EQ(probe_->hits, 2);
}

TEST_F(InputRouting, BackKeysReachTheGameAndKeyRepeatsDoNot) {
  InputRouter router(*engine_, 540, 960);
  struct Case {
    SDL_Scancode code;
    Uint8 repeat;
    bool back;
  };
  const Case cases[] = {{SDL_SCANCODE_ESCAPE, 0, true},
                        {SDL_SCANCODE_AC_BACK, 0, true},
                        {SDL_SCANCODE_ESCAPE, 1, false},
                        {SDL_SCANCODE_SPACE, 0, false}};
  for (const auto& c : cases) {
    probe_->backSeen = false;
    feed(router, {key(c.code, c.repeat)});
    EXPECT_EQ(probe_->backSeen, c.back) << SDL_GetScancodeName(c.code) << " repeat " << int(c.repeat);
  }
}

TEST_F(InputRouting, FocusAndMinimisingPauseOnceEachWayAndClosingQuits) {
  InputRouter router(*engine_, 540, 960);
  feed(router, {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_TRUE(router.minimised());
  EXPECT_TRUE(router.paused());
  feed(router, {window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_FALSE(router.minimised());
  EXPECT_EQ(probe_->pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(App::quitRequested());
  router.handle(window(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(App::quitRequested());
}

}  // namespace
}  // namespace pulp
