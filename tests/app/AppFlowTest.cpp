#include "app/AppFlow.h"

#include "platform/App.h"
#include "platform/Audio.h"

namespace pulp::test {
namespace {

class FreshInstallTest : public AppFlowTest {
 protected:
  RecordingStore store;
  UseStore useStore{store};
};

TEST_F(FreshInstallTest, DefaultsAreWrittenInTheOrderTheThreeScenesMeetThem) {
  launch();
  engine->tap(AppScenes::kBoxOne);
  engine->tap(AppScenes::kAccept);
  ASSERT_EQ(Scenes::activeName(), "P-Splash");
  const double splashAt = Clock::time();
  ASSERT_TRUE(runUntilScene("1 Main Menu"));
  // The ad manager moves on one second after its start-up step, which runs in the splash's first frame.
  EXPECT_NEAR(Clock::time() - splashAt, 1.0 + 1.0 / 60, 1e-9);
  engine->step();
  EXPECT_EQ(store.writesOf({"stime", "Accepted", "Sound", "Music", "Vibration", "Coins"}),
            (std::vector<std::string>{"int stime=1", "save", "int Accepted=1",  // start-up
                                      "string Sound=ON", "string Music=ON", "string Vibration=ON",  // splash
                                      "int Coins=10", "string Music=ON", "string Vibration=ON",
                                      "string Sound=ON"}));  // main menu
  EXPECT_EQ(Scenes::findActive("CoinLabel").get<TextLabel>()->text, "10");
  EXPECT_EQ(adPlayer(0)->playCount(), 1);  // the music runs
}

TEST_F(FreshInstallTest, ThePlayControlClicksOnlyWithSoundOnAndAlwaysOpensThePlayScene) {
  launch();
  engine->tap(AppScenes::kBoxOne);
  engine->tap(AppScenes::kAccept);
  ASSERT_TRUE(runUntilScene("1 Main Menu"));
  engine->step();
  store.setString("Sound", "OFF");
  engine->tap(MenuScenes::kPlay);
  EXPECT_EQ(Scenes::activeName(), "2 GamePLay");
  EXPECT_EQ(adPlayer(1)->playCount(), 0);

  engine->tap(kBack);
  ASSERT_EQ(Scenes::activeName(), "1 Main Menu");
  engine->step();
  store.setString("Sound", "ON");
  engine->tap(MenuScenes::kPlay);
  EXPECT_EQ(Scenes::activeName(), "2 GamePLay");
  EXPECT_EQ(adPlayer(1)->playCount(), 1);
}

TEST_F(FreshInstallTest, TheMenuSwitchesActOnTheAdManagersPlayers) {
  launch();
  engine->tap(AppScenes::kBoxOne);
  engine->tap(AppScenes::kAccept);
  ASSERT_TRUE(runUntilScene("1 Main Menu"));
  engine->step();
  AudioSource* music = adPlayer(0);
  AudioSource* click = adPlayer(1);
  engine->tap(MenuScenes::kMusic);
  engine->tap(MenuScenes::kSound);
  EXPECT_FALSE(music->enabled());
  EXPECT_FALSE(click->enabled());
  // A disabled click player stays silent even if the key says otherwise.
  store.values.setString("Sound", "ON");
  engine->tap(MenuScenes::kPlay);
  EXPECT_EQ(click->playCount(), 0);
  engine->tap(kBack);
  engine->step();
  engine->tap(MenuScenes::kMusic);
  EXPECT_TRUE(music->enabled());
  EXPECT_EQ(music->playCount(), 2);  // started by the ad manager, then again by the switch
}

}  // namespace
}  // namespace pulp::test
