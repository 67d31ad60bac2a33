#include "app/AppFlow.h"

#include "engine/SqlitePreferenceStore.h"
#include "platform/Prefs.h"

namespace pulp::test {
namespace {

class EndToEndTest : public AppFlowTest {
 protected:
  void TearDown() override {
    AppFlowTest::TearDown();
    Prefs::use(nullptr);
  }
  /// Opens the preference store over the data folder, as the game does at launch.
  void openStore() {
    Prefs::use(nullptr);
    store.reset();
    store = SqlitePreferenceStore::open(data.path());
    Prefs::use(store.get());
  }

  TempDir data;
  std::unique_ptr<SqlitePreferenceStore> store;
};

TEST_F(EndToEndTest, AFreshDataFolderGoesToPlayAndBackAndTheSecondRunSkipsConsent) {
  // First run: consent, splash, menu, play, menu.
  openStore();
  launch();
  EXPECT_TRUE(Scenes::findActive("Consent"));
  engine->run(2);
  EXPECT_EQ(Scenes::activeName(), "0 Start");  // the consent screen waits
  engine->tap(AppScenes::kBoxOne);
  engine->tap(AppScenes::kAccept);
  EXPECT_EQ(Scenes::activeName(), "P-Splash");
  ASSERT_TRUE(runUntilScene("1 Main Menu", 2));
  engine->step();
  EXPECT_EQ(Scenes::findActive("CoinLabel").get<TextLabel>()->text, "10");
  engine->tap(MenuScenes::kPlay);
  ASSERT_EQ(Scenes::activeName(), "2 GamePLay");
  EXPECT_TRUE(Scenes::findActive("AdManager"));  // the ad manager and the splash live across scenes
  EXPECT_TRUE(Scenes::findActive("Splash"));
  engine->tap(kBack);
  ASSERT_EQ(Scenes::activeName(), "1 Main Menu");
  engine->step();
  Prefs::setInt("Coins", 33);  // as a finished level would
  engine.reset();

  // Second run over the same folder: no consent screen, the splash one second after launch, then the menu
  // with what the first run left.
  openStore();
  EXPECT_EQ(Prefs::getInt("Accepted"), 1);
  launch();
  EXPECT_FALSE(Scenes::findActive("Consent"));
  EXPECT_TRUE(Scenes::findActive("Next"));
  ASSERT_TRUE(runUntilScene("P-Splash", 2));
  EXPECT_NEAR(Clock::time(), 1.0, 1e-9);
  ASSERT_TRUE(runUntilScene("1 Main Menu", 2));
  engine->step();
  EXPECT_EQ(Scenes::findActive("CoinLabel").get<TextLabel>()->text, "33");
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace pulp::test
