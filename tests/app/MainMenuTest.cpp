/*
 * Drives the main menu in a running engine: first-start defaults, the coin label, the quit dialog,
 * the store links, the play button and quitting. Each test calls open(), which loads the menu and
 * runs one frame, then presses keys, taps or calls the controller directly. What happened is read
 * from the recorded writes, the opened addresses, the captured log and the scene objects. The
 * store and recorders last for the whole test, so a test that opens the menu repeatedly or tries
 * several cases clears them in between.
 */
#include <gtest/gtest.h>

#include "app/AppTestKit.h"
#include "app/MainMenuController.h"
#include "app/MenuScenes.h"
#include "app/StoreLinks.h"
#include "engine/Engine.h"
#include "game/GameComponents.h"
#include "platform/App.h"
#include "platform/Scenes.h"
#include "platform/Tween.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

// The quit dialog: a frame whose child carries the tween that springs the panel in.
const std::string kQuitDialog =
    R"({"name": "Quit", "active": false, "children": [{"name": "Frame", "children": [
  {"name": "Panel", "scale": 0.5, "components": [
    {"type": "Tween", "kind": "scale", "to": [1, 1, 1], "duration": 0.25, "autoPlay": false}]}]}]})";

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameComponents();
    // Passing the quit dialog replaces the default extra roots, so this menu has no audio players.
    // The play scene is empty because only its name is checked.
    scenes.scene("1 Main Menu", MenuScenes::menu({kQuitDialog})).scene("2 GamePLay", R"({"objects": []})");
  }
  // Returns void because ASSERT_TRUE needs that; a failure leaves this function but not the test
  // that called it. The closing step gives the coin label a frame in which to take the stored
  // amount.
  void open() {
    engine.reset();  // one engine at a time
    engine = std::make_unique<Engine>(scenes.config());
    engine->setUrlHandler(&urls);
    ASSERT_TRUE(engine->start());
    engine->step();
  }
  static MainMenuController* menu() { return Scenes::findActive("Menu").get<MainMenuController>(); }
  // The reference points into the label itself, so it is good only while this menu scene is
  // loaded.
  static const std::string& coinText() { return Scenes::findActive("CoinLabel").get<TextLabel>()->text; }

  RecordingStore store;
  UseStore useStore{store};
  LogCapture log;
  RecordingUrls urls;
  SceneFixture scenes;
  // Last member, so it is destroyed first, while the scenes, the URL handler and the store it uses
  // still exist.
  std::unique_ptr<Engine> engine;
};

TEST_F(MainMenuTest, AFreshInstallWritesTenCoinsAndEverySwitchOnAndShowsTheCoins) {
  open();
  // The whole list is compared, so the order of the four writes counts, and so does the absence of
  // a "save".
  EXPECT_EQ(store.writes, (std::vector<std::string>{"int Coins=10", "string Music=ON", "string Vibration=ON",
                                                    "string Sound=ON"}));
  EXPECT_EQ(coinText(), "10");
  // Another scene's coin change shows on the label in the next frame.
  store.setInt("Coins", 17);
  engine->step();
  EXPECT_EQ(coinText(), "17");
}

// The presence of "Coins" decides whether defaults are written, not its value: 0 and -3 count as
// much as 25, and a missing "Music" is not filled in.
TEST_F(MainMenuTest, StoredCoinsOfAnyValueKeepTheMenuFromWritingAnything) {
  for (int coins : {0, 25, -3}) {
    // Replaces only the contents; the store object stays the same, so the preferences still point
    // at it.
    store.values = MemoryPreferenceStore();
    store.values.setInt("Coins", coins);  // and no "Music" at all
    store.writes.clear();
    open();
    EXPECT_TRUE(store.writes.empty()) << coins;
    EXPECT_FALSE(store.hasKey("Music")) << coins;
    EXPECT_EQ(coinText(), std::to_string(coins));
  }
}

TEST_F(MainMenuTest, TheBackKeyOpensTheQuitDialogWithItsTweenThenClosesIt) {
  open();
  // Taken from the controller's field because findActive does not find the dialog while it is
  // inactive. The panel sits two levels down, under the frame.
  SceneObject quit = menu()->QuitDialouge;
  SceneObject panel = quit.child(0).child(0);
  engine->pressBack();
  // The key press takes effect in the next frame, so each press is followed by a step.
  engine->step();
  EXPECT_TRUE(quit.activeInHierarchy());
  EXPECT_TRUE(panel.get<Tween>()->isPlaying());
  // Twice the tween's 0.25 seconds, so the scale has gone from 0.5 to 1 and the tween has stopped.
  engine->run(0.5);
  EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
  EXPECT_FALSE(panel.get<Tween>()->isPlaying());

  engine->pressBack();
  engine->step();
  EXPECT_FALSE(quit.activeInHierarchy());
  EXPECT_FALSE(panel.get<Tween>()->isPlaying());  // closing plays nothing
  engine->step();                                 // no back key in this frame: the dialog stays closed
  EXPECT_FALSE(quit.activeInHierarchy());
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(MainMenuTest, RateButtonOpensTheExactLinkOfEachStore) {
  open();
  struct Case {
    std::int32_t target;
    const char* link;
  };
  const Case cases[] = {{0, "market://details?id=com.pulpparade.blender"},
                        {1, "samsungapps://ProductDetail/com.pulpparade.blender"},
                        {2, "itms-apps://apps.apple.com/app/com.pulpparade.blender"},
                        {3, "amzn://apps/android?p=com.pulpparade.blender"}};
  for (const Case& c : cases) {
    urls.opened.clear();
    // Cast from a plain number, which ties the numeric value of each target to its link;
    // reordering the enumerators would fail here.
    menu()->RateGame = static_cast<GameRateElements>(c.target);
    menu()->RateButton();
    EXPECT_EQ(urls.opened, (std::vector<std::string>{c.link})) << c.target;
  }
  // A target outside the four stores opens nothing and says nothing; an empty name opens the bare prefix.
  urls.opened.clear();
  menu()->RateGame = static_cast<GameRateElements>(4);
  menu()->RateButton();
  EXPECT_TRUE(urls.opened.empty());
  menu()->RateGame = GameRateElements::Android;
  menu()->PackageName = "";
  menu()->RateButton();
  EXPECT_EQ(urls.opened, (std::vector<std::string>{"market://details?id="}));
  EXPECT_EQ(log.errors(), 0);
}

// A name that could change what the link opens (a downloaded one, or edited scene data) reaches the store
// percent-encoded: it stays one identifier, whatever it holds.
TEST_F(MainMenuTest, APackageNameThatCouldChangeTheLinkGoesInPercentEncoded) {
  open();
  struct Case {
    const char* name;
    const char* encoded;
  };
  // Letters, digits, dot, hyphen, underscore and tilde pass unchanged; the other bytes tried here
  // become a percent sign and two hex digits. A percent sign is encoded too, so "%20" turns into
  // "%2520" and is not taken as already encoded. An accented letter is two bytes in UTF-8 and
  // gives two codes.
  const Case cases[] = {{"com.x&id=evil", "com.x%26id%3Devil"},
                        {"com.x/../y", "com.x%2F..%2Fy"},
                        {"com.x?y=1", "com.x%3Fy%3D1"},
                        {"com x", "com%20x"},
                        {"com.\"x\"", "com.%22x%22"},
                        {"com.x\nLocation: y", "com.x%0ALocation%3A%20y"},
                        {"https://evil.example", "https%3A%2F%2Fevil.example"},
                        {"com.x#y", "com.x%23y"},
                        {"com.x%20y", "com.x%2520y"},
                        {"caf\xc3\xa9", "caf%C3%A9"},
                        {"com.plain_name-2~", "com.plain_name-2~"}};
  for (const Case& c : cases) {
    for (std::int32_t target = 0; target < 4; ++target) {
      urls.opened.clear();
      menu()->RateGame = static_cast<GameRateElements>(target);
      menu()->PackageName = c.name;
      menu()->RateButton();
      // The prefix comes from storeLinkPrefix, so this checks only the encoding; the exact
      // prefixes are fixed by the test of the four stores.
      EXPECT_EQ(urls.opened, (std::vector<std::string>{*storeLinkPrefix(target) + c.encoded})) << c.name;
    }
  }
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(MainMenuTest, WithoutALiveAdManagerPlayAndClickLogOneLineAndThePlaySceneStillLoads) {
  open();
  menu()->PlaySound();
  EXPECT_EQ(log.lines.size(), 1u);
  engine->tap(MenuScenes::kPlay);
  EXPECT_EQ(log.lines.size(), 2u);
  // Both lines carry this text, so the tap logged nothing besides the missing ad manager.
  EXPECT_EQ(log.count("no live ad manager"), 2);
  EXPECT_EQ(Scenes::activeName(), "2 GamePLay");
}

TEST_F(MainMenuTest, QuitApplicationEndsTheGame) {
  open();
  menu()->QuitApplication();
  EXPECT_TRUE(App::quitRequested());
}

}  // namespace
}  // namespace pulp::test
