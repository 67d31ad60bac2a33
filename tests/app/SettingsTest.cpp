/*
 * Presses the music, sound and vibration switches of the menu and checks what follows: the stored
 * value, the audio player and the indicator shown. A press goes from the switch's button to the
 * menu controller with the switch's key, and the outcome is read from the store, the players and
 * the switch's two children. Other tests cover odd stored values, unknown keys, a missing player,
 * no selected control and switches enabled again. Stored values have to be set before open(),
 * because a switch reads its state when it is enabled.
 */
#include <gtest/gtest.h>

#include "app/AppTestKit.h"
#include "app/MainMenuController.h"
#include "app/MenuOperations.h"
#include "app/MenuScenes.h"
#include "engine/Engine.h"
#include "game/GameComponents.h"
#include "platform/Audio.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameComponents();
    scenes.scene("1 Main Menu", MenuScenes::menu()).scene("2 GamePLay", R"({"objects": []})");
    // Every switch on, as after the first start; the coins are there, so the menu writes no defaults.
    for (const char* key : {"Music", "Sound", "Vibration"}) store.values.setString(key, "ON");
    store.values.setInt("Coins", 10);
  }
  void open() {
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(scenes.config());
    ASSERT_TRUE(engine->start());
    engine->step();
    // Drops whatever start-up wrote, so a test sees only the writes of its own presses.
    store.writes.clear();
  }
  // A switch's own name is its key.
  static SceneObject find(const char* key) { return Scenes::findActive(key); }
  // Child 0 is "On" and child 1 is "Off". Each call also checks that just one of them is active,
  // so a switch showing both or neither fails even where only the result is of interest.
  static bool showsOn(const char* key) {
    SceneObject s = find(key);
    EXPECT_NE(s.child(0).activeSelf(), s.child(1).activeSelf()) << key << ": exactly one indicator shows";
    return s.child(0).activeSelf();
  }
  // The pointer belongs to the loaded scene, so fetch it again after open() or a scene load.
  static AudioSource* player(const char* name) { return Scenes::findActive(name).get<AudioSource>(); }

  RecordingStore store;
  UseStore useStore{store};
  LogCapture log;
  SceneFixture scenes;
  std::unique_ptr<Engine> engine;
};

struct SwitchCase {
  const char* key;
  Vec2 at;
  const char* player;  // the audio player the switch acts on, or nullptr
};

// Uses WithParamInterface because SettingsTest already derives from gtest's Test; TestWithParam
// would add a second Test base.
class SettingSwitch : public SettingsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingSwitch, OffAndBackOnActsOnItsPlayerWritesTheKeyAndShowsTheIndicator) {
  const SwitchCase c = GetParam();
  open();
  AudioSource* music = player("MusicController");
  AudioSource* sound = player("SoundController");
  ASSERT_TRUE(music && sound);
  EXPECT_TRUE(showsOn(c.key));

  engine->tap(c.at);
  EXPECT_FALSE(showsOn(c.key));
  // One write and no "save": a press changes its own key only.
  EXPECT_EQ(store.writes, (std::vector<std::string>{"string " + std::string(c.key) + "=OFF"}));
  // Vibration has no player, so this is empty and matches neither name: both players are then
  // expected to stay enabled.
  const std::string which = c.player ? c.player : "";
  EXPECT_EQ(music->enabled(), which != "MusicController");
  EXPECT_EQ(sound->enabled(), which != "SoundController");

  engine->tap(c.at);
  EXPECT_TRUE(showsOn(c.key));
  EXPECT_EQ(store.getString(c.key), "ON");
  EXPECT_TRUE(music->enabled());
  EXPECT_TRUE(sound->enabled());
  // Music starts again from its beginning; the click sound is only allowed again, nothing plays.
  EXPECT_EQ(music->playCount(), which == "MusicController" ? 1 : 0);
  EXPECT_EQ(sound->playCount(), 0);
  EXPECT_EQ(log.errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Switches, SettingSwitch,
                         ::testing::Values(SwitchCase{"Music", MenuScenes::kMusic, "MusicController"},
                                           SwitchCase{"Sound", MenuScenes::kSound, "SoundController"},
                                           SwitchCase{"Vibration", MenuScenes::kVibration, nullptr}),
                         [](const ::testing::TestParamInfo<SwitchCase>& test) {
                           // The key becomes the end of the test's name, which gtest requires to
                           // be unique and made of letters, digits or underscores.
                           return std::string(test.param.key);
                         });

TEST_F(SettingsTest, AValueOtherThanOnCountsAsOffSoAPressTurnsTheMusicOn) {
  for (const char* stored : {"on", "", "absent"}) {
    // "absent" is only a marker for this loop and is never stored; it stands for a missing key.
    if (std::string(stored) == "absent") {
      store.values = MemoryPreferenceStore();
      // Without the coins the menu would take this for a first start and write "Music" as ON, and
      // the missing key would go untested.
      store.values.setInt("Coins", 10);
    } else {
      store.values.setString("Music", stored);
    }
    open();
    EXPECT_FALSE(showsOn("Music")) << stored;
    engine->tap(MenuScenes::kMusic);
    EXPECT_TRUE(showsOn("Music")) << stored;
    EXPECT_EQ(store.getString("Music"), "ON") << stored;
    // Each pass opens a new engine with new players, so the count starts from 0 again.
    EXPECT_EQ(player("MusicController")->playCount(), 1) << stored;
  }
}

TEST_F(SettingsTest, AKeyOtherThanTheThreeChangesNothing) {
  open();
  // Keys are compared with case, so "music" and "SOUND" match nothing. "Coins" is a stored key but
  // not a switch, and must keep its value.
  for (const char* key : {"music", "SOUND", "Coins", ""}) {
    // settingButton is called directly here, without a tap, so the selected control is set by
    // hand. An unknown key that was acted on could then change the look of the music switch.
    Ui::setSelectedControl(find("Music"));
    settingButton(key);
  }
  EXPECT_TRUE(store.writes.empty());
  EXPECT_TRUE(showsOn("Music"));
  EXPECT_TRUE(player("MusicController")->enabled());
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(SettingsTest, AMissingPlayerLogsOneLineAndTheSettingStillFlips) {
  open();
  // Both players are children of this object and go with it. The menu and its switches are
  // separate roots and stay.
  Scenes::findActive("Audio").destroy();
  engine->step();
  engine->tap(MenuScenes::kMusic);
  engine->tap(MenuScenes::kSound);
  EXPECT_EQ(log.errors(), 2);
  EXPECT_EQ(log.count("MusicController"), 1);
  EXPECT_EQ(log.count("SoundController"), 1);
  EXPECT_EQ(store.getString("Music"), "OFF");
  EXPECT_EQ(store.getString("Sound"), "OFF");
  EXPECT_FALSE(showsOn("Music"));
  EXPECT_FALSE(showsOn("Sound"));
}

TEST_F(SettingsTest, NoSelectedControlLogsOneLineAndTheSettingStillFlips) {
  open();
  // Only the look depends on the selected control: the stored value still becomes OFF while the
  // indicator stays on.
  Ui::setSelectedControl({});
  Scenes::findActive("Menu").get<MainMenuController>()->SettingButton("Vibration");
  EXPECT_EQ(log.errors(), 1);
  EXPECT_EQ(store.getString("Vibration"), "OFF");
  EXPECT_TRUE(showsOn("Vibration"));  // no switch was pressed, so none changes its look
}

TEST_F(SettingsTest, SwitchesShowTheStoredStateWhenTheyAreEnabledAgain) {
  open();
  engine->tap(MenuScenes::kSound);
  // The same menu loaded anew (as when coming back from the play scene) shows the change.
  Scenes::load("1 Main Menu");
  engine->step();
  EXPECT_FALSE(showsOn("Sound"));
  EXPECT_TRUE(showsOn("Music"));
  // A switch hidden and shown again (a settings panel reopened) reads the store again.
  SceneObject music = find("Music");
  music.setActive(false);
  // Changed behind the switch's back while it is hidden, so only a new read on enabling can make
  // it show off.
  store.values.setString("Music", "OFF");
  music.setActive(true);
  EXPECT_FALSE(showsOn("Music"));
}

// "Other" has no stored value, and a missing value counts as off.
TEST_F(SettingsTest, ASwitchNamedAfterNoKeyShowsOff) {
  open();
  EXPECT_FALSE(showsOn("Other"));
}

}  // namespace
}  // namespace pulp::test
