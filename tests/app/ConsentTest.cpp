/*
 * Plays the start-up flow in a running engine: the consent screen, its buttons and check boxes,
 * and the move to the splash scene. A test seeds the preference store if it needs to, launches,
 * taps at the positions of the scene's controls, then reads the active scene, the recorded writes
 * and the opened addresses. The store belongs to the fixture and outlives the engines, so a second
 * launch in the same test sees what the first one left. Stored values therefore have to be in
 * place before launch().
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/AcceptConsentBtn.h"
#include "app/AppScenes.h"
#include "app/AppTestKit.h"
#include "engine/Engine.h"
#include "game/GameComponents.h"
#include "platform/App.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

class ConsentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameComponents();
    scenes.scene("0 Start", AppScenes::startup()).scene("P-Splash", AppScenes::marker("Splash"));
  }
  // Starts a new engine on the start-up scene and hands it to the test, which ends it by letting
  // the pointer go. The screen size has to be in the config before the engine is built. A failed
  // start is reported with EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  std::unique_ptr<Engine> launch(int width = 1080, int height = 1920) {
    EngineConfig config = scenes.config();
    config.screenWidth = width;
    config.screenHeight = height;
    auto engine = std::make_unique<Engine>(config);
    engine->setUrlHandler(&urls);
    EXPECT_TRUE(engine->start());
    return engine;
  }
  // The path is relative to the consent screen. Call this only while that screen is active, as the
  // button found is dereferenced unchecked.
  static bool usable(const char* path) {
    return Scenes::findActive("Consent").findChild(path).get<Button>()->interactable;
  }
  // Child 0 is the box's "Mark" object, which starts inactive in the scene text.
  static bool marked(const char* box) { return Scenes::findActive(box).child(0).activeSelf(); }

  RecordingStore store;
  // Has to follow `store`: members are destroyed in reverse order, so the preferences let go of
  // the store before it is destroyed.
  UseStore useStore{store};
  LogCapture log;
  RecordingUrls urls;
  SceneFixture scenes;
};

TEST_F(ConsentTest, FirstLaunchMarksItSavesAndWaitsOnTheConsentScreen) {
  auto engine = launch();
  EXPECT_EQ(store.writes, (std::vector<std::string>{"int stime=1", "save"}));
  EXPECT_TRUE(Scenes::findActive("Consent"));
  EXPECT_FALSE(Scenes::findActive("Next"));
  // The display stays on at 60 frames per second, the camera snapped to 9:16.
  EXPECT_TRUE(App::neverSleep());
  EXPECT_EQ(App::targetFrameRate(), 60);
  EXPECT_FLOAT_EQ(App::cameraAspect(), 0.5625f);
  // Five seconds is well past the one-second delay of a stored consent, so a timer running here by
  // mistake would show.
  engine->run(5);
  EXPECT_EQ(Scenes::activeName(), "0 Start");
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(ConsentTest, AcceptingAfterACheckBoxLoadsTheSplashAtOnce) {
  auto engine = launch();
  engine->tap(AppScenes::kAccept);  // not usable yet: nothing happens
  EXPECT_EQ(Scenes::activeName(), "0 Start");
  engine->tap(AppScenes::kBoxOne);
  EXPECT_TRUE(usable("Accept"));
  engine->tap(AppScenes::kAccept);
  // No step comes between the tap and this check: the scene changes within the tap.
  EXPECT_EQ(Scenes::activeName(), "P-Splash");
  EXPECT_EQ(store.getInt("Accepted"), 1);
  // Only the first-launch mark is saved explicitly.
  EXPECT_EQ(store.writes, (std::vector<std::string>{"int stime=1", "save", "int Accepted=1"}));
}

TEST_F(ConsentTest, AStoredConsentSkipsTheScreenAndLoadsTheSplashOneSecondLater) {
  for (int accepted : {1, 7, -1}) {  // any value but 0 counts as given
    // Written straight into `values`, which leaves no entry in `writes`. With "stime" present the
    // launch does not count as the first, so no write at all is expected.
    store.values.setInt("stime", 1);
    store.values.setInt("Accepted", accepted);
    store.writes.clear();
    auto engine = launch();
    EXPECT_FALSE(Scenes::findActive("Consent")) << accepted;
    EXPECT_TRUE(Scenes::findActive("Next")) << accepted;
    // 59 steps at 60 frames per second make about 0.983 seconds, just short of the delay.
    for (int frame = 1; frame < 60; ++frame) engine->step();
    EXPECT_EQ(Scenes::activeName(), "0 Start") << accepted;
    engine->step();  // frame 60: one second of game time
    EXPECT_EQ(Scenes::activeName(), "P-Splash") << accepted;
    EXPECT_TRUE(store.writes.empty()) << accepted;
  }
}

// A refusal is stored as 0, so the key exists but does not count as consent. The inner block ends
// the first engine before the second launch.
TEST_F(ConsentTest, DecliningStoresTheRefusalEndsTheGameAndAsksAgainNextTime) {
  {
    auto engine = launch();
    engine->tap(AppScenes::kDecline);
    EXPECT_TRUE(App::quitRequested());
    EXPECT_EQ(store.getInt("Accepted"), 0);
    EXPECT_TRUE(store.hasKey("Accepted"));
  }
  store.writes.clear();
  auto engine = launch();
  EXPECT_TRUE(store.writes.empty());  // "stime" is there already
  EXPECT_TRUE(Scenes::findActive("Consent"));
  engine->run(2);
  EXPECT_EQ(Scenes::activeName(), "0 Start");
}

TEST_F(ConsentTest, ThePolicyButtonOpensThePrivacyPageAndNothingElse) {
  auto engine = launch();
  engine->tap(AppScenes::kPolicy);
  EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://pulpparade.example/privacy"}));
  EXPECT_EQ(Scenes::activeName(), "0 Start");
  EXPECT_FALSE(store.hasKey("Accepted"));
  EXPECT_TRUE(Scenes::findActive("Consent"));
}

TEST_F(ConsentTest, AButtonThatIsBothAcceptAndLinkAccepts) {
  auto engine = launch();
  // The policy button already has isLink set in the scene, so both flags are now on and accept
  // wins. It is usable from the start, so no check box is needed first.
  Scenes::findActive("Policy").get<AcceptConsentBtn>()->isAcceptBtn = true;
  engine->tap(AppScenes::kPolicy);
  EXPECT_TRUE(urls.opened.empty());
  EXPECT_EQ(store.getInt("Accepted"), 1);
  EXPECT_EQ(Scenes::activeName(), "P-Splash");
}

// The accept button is flipped by each press and does not look at the marks. Four presses take it
// through usable, unusable, usable and unusable, so an even number of presses leaves it as it
// began.
TEST_F(ConsentTest, EachCheckBoxPressFlipsItsMarkAndTheAcceptButton) {
  auto engine = launch();
  // One box twice: back where it started.
  engine->tap(AppScenes::kBoxOne);
  EXPECT_TRUE(marked("BoxOne"));
  EXPECT_TRUE(usable("Accept"));
  engine->tap(AppScenes::kBoxOne);
  EXPECT_FALSE(marked("BoxOne"));
  EXPECT_FALSE(usable("Accept"));
  // Two boxes once each: both marked, yet the button is flipped back to unusable.
  engine->tap(AppScenes::kBoxOne);
  engine->tap(AppScenes::kBoxTwo);
  EXPECT_TRUE(marked("BoxOne"));
  EXPECT_TRUE(marked("BoxTwo"));
  EXPECT_FALSE(usable("Accept"));
}

TEST_F(ConsentTest, WithoutTheConsentLogicNothingIsShownOrLoaded) {
  // A fixture of its own, since `scenes` already holds the start-up scene with the consent logic
  // on.
  SceneFixture other;
  other.scene("0 Start", AppScenes::startup(false)).scene("P-Splash", AppScenes::marker("Splash"));
  Engine engine(other.config());
  ASSERT_TRUE(engine.start());
  EXPECT_FALSE(Scenes::findActive("Consent"));
  EXPECT_FALSE(Scenes::findActive("Next"));
  engine.run(3);
  EXPECT_EQ(Scenes::activeName(), "0 Start");
  EXPECT_TRUE(App::neverSleep());
}

// 2340x1080 snaps to 13:6, about 2.167; a wide screen is not turned to portrait.
TEST_F(ConsentTest, TheCameraTakesTheSnappedRatioOfALandscapeScreen) {
  auto engine = launch(2340, 1080);
  EXPECT_FLOAT_EQ(App::cameraAspect(), 13.0f / 6.0f);
}

}  // namespace
}  // namespace pulp::test
