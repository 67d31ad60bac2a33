/*
 * Checks how the splash object outlives scene changes and how a scene load requested through it
 * runs. The load gets a task that watches it frame by frame and switches the picture off once it
 * is done; without a splash the scene is loaded directly. The splash instance and the log switch
 * are static and outlast a single test, so the fixture resets the ads controller before and after
 * each one.
 */
#include <gtest/gtest.h>

#include "app/AppControllerAds.h"
#include "app/AppScenes.h"
#include "app/AppTestKit.h"
#include "app/next.h"
#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "game/GameComponents.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameComponents();
    AppControllerAds::resetForTests();
  }
  void TearDown() override { AppControllerAds::resetForTests(); }
  void open() {
    scenes.scene("P-Splash", AppScenes::splash(false, false))
        .scene("Other", AppScenes::marker("OtherMarker"));
    engine = std::make_unique<Engine>(scenes.config());
    ASSERT_TRUE(engine->start());
  }
  static Image* picture() { return Scenes::findActive("Splash").get<Image>(); }

  MemoryPreferenceStore store;
  UseStore useStore{store};
  LogCapture log;
  SceneFixture scenes;
  // Declared last, so it is destroyed first, while the scenes, log and store declared above it
  // still exist.
  std::unique_ptr<Engine> engine;
};

TEST_F(SplashTest, StartingKeepsTheSplashRegistersItAndHandsOverTheLogSwitch) {
  // Only the false turn proves the handover, since the switch already stands at true before the
  // first step. The second turn needs the reset, because the first one left the switch at false.
  for (bool canshowLogs : {false, true}) {
    AppControllerAds::resetForTests();
    SceneFixture splashScenes;
    splashScenes.scene("P-Splash", AppScenes::splash(canshowLogs, false))
        .scene("Other", AppScenes::marker("OtherMarker"));
    Engine splashEngine(splashScenes.config());
    ASSERT_TRUE(splashEngine.start());
    EXPECT_TRUE(AppControllerAds::PutOffLogs);  // true until the splash controller starts
    splashEngine.step();
    EXPECT_EQ(AppControllerAds::PutOffLogs, canshowLogs);
    SceneObject splash = Scenes::findActive("Splash");
    EXPECT_TRUE(splash.persistent());
    EXPECT_EQ(next::splashInstance.get(), splash.get<next>());
    // An ordinary scene change keeps the splash object and its picture.
    Scenes::load("Other");
    splashEngine.step();
    EXPECT_TRUE(Scenes::findActive("OtherMarker"));
    EXPECT_TRUE(splash.alive());
    EXPECT_TRUE(picture()->enabled());
  }
}

TEST_F(SplashTest, ABackgroundLoadSwitchesThePictureOffInTheFirstFrameItIsDone) {
  open();
  engine->step();
  const std::size_t tasksBefore = engine->taskScheduler().taskCount();
  next::LoadNextScene("Other");
  // Counted against a baseline, so tasks the splash scene may already run do not matter.
  EXPECT_EQ(engine->taskScheduler().taskCount(), tasksBefore + 1);
  engine->step();  // the scene data is read
  EXPECT_EQ(Scenes::activeName(), "P-Splash");
  engine->step();  // the new scene replaces the old one at the end of this frame
  EXPECT_EQ(Scenes::activeName(), "Other");
  // The swap comes at the end of the frame, after the task has had its turn, so the picture goes
  // off one frame later.
  EXPECT_TRUE(picture()->enabled());
  engine->step();  // the task sees the load done
  EXPECT_FALSE(picture()->enabled());
  EXPECT_TRUE(Scenes::findActive("Splash"));
  EXPECT_EQ(engine->taskScheduler().taskCount(), tasksBefore);
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(SplashTest, ASceneNameOutsideTheBuildLogsOneLineAndChangesNothing) {
  open();
  engine->step();
  const std::size_t tasksBefore = engine->taskScheduler().taskCount();
  next::LoadNextScene("3 No Such Scene");
  // Half a second of frames would show an error repeated in later frames or a task left behind.
  engine->run(0.5);
  EXPECT_EQ(log.errors(), 1);
  EXPECT_EQ(log.count("3 No Such Scene"), 1);
  EXPECT_EQ(Scenes::activeName(), "P-Splash");
  EXPECT_TRUE(picture()->enabled());
  EXPECT_EQ(engine->taskScheduler().taskCount(), tasksBefore);
}

TEST_F(SplashTest, WithNoSplashControllerTheSceneLoadsDirectlyAfterOneLine) {
  scenes.scene("Start", AppScenes::marker("StartMarker")).scene("Other", AppScenes::marker("OtherMarker"));
  engine = std::make_unique<Engine>(scenes.config());
  ASSERT_TRUE(engine->start());
  ASSERT_FALSE(next::splashInstance);  // any earlier splash went with its engine
  next::LoadNextScene("Other");
  EXPECT_EQ(log.errors(), 1);
  // One step is enough here; the background load needs two before the scene changes.
  engine->step();
  EXPECT_EQ(Scenes::activeName(), "Other");
}

}  // namespace
}  // namespace pulp::test
