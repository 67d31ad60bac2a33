/*
 * Covers owning, choosing and buying straws through the controller. Ownership lives in the
 * preference store under one key per straw, the choice under another, and the tests compare these
 * with the markers, the shown sprite and the pop-up. Which straw a purchase grants is drawn at
 * random, so the tests count owned straws or search for the new one instead of expecting a fixed
 * index.
 */
#include <gtest/gtest.h>

#include "PlaySceneFixture.h"
#include "gameplay/GameManager.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp::test {
namespace {

class StrawTest : public PlaySceneTest {
 protected:
  SceneObject strawButton(int i) { return find("StrawPanel").child(i); }
  SceneObject marker(int i) { return strawButton(i).child(1); }
  // Goes down through Card and Pictures from the controller's field, not through find(), so it
  // still works once the pop-up is hidden.
  SceneObject popupPicture(int i) { return game().ShowStraw.child(0).child(0).child(i); }
  const Sprite& shown() { return find("Straw").get<Image>()->sprite; }
  const Sprite& pictureOf(int i) { return strawButton(i).child(0).get<Image>()->sprite; }
  // Stands in for a press: the controller learns which straw is meant from the selected control,
  // since the argument is only the object that displays it.
  void select(int i) {
    Ui::setSelectedControl(strawButton(i));
    game().StrawSelect(find("Straw"));
  }
  // Counts keys such as "5Straw" that hold exactly 1, the only value that means owned. Straw 0 is
  // included, so a fresh install gives 1.
  int owned() {
    int n = 0;
    for (int i = 0; i < 13; ++i) n += prefs.getInt(std::to_string(i) + "Straw") == 1;
    return n;
  }
};

TEST_F(StrawTest, FreshInstallShowsStrawZeroAndOnlyItsButtonIsUsable) {
  start();
  EXPECT_TRUE(marker(0).activeSelf());
  EXPECT_EQ(shown(), pictureOf(0));
  EXPECT_EQ(GameManager::getSelectedStraw(), marker(0));
  EXPECT_EQ(prefs.getInt("0Straw"), 1);  // its lock component carries the unlock flag
  EXPECT_TRUE(strawButton(0).get<Button>()->interactable);
  for (int i = 1; i < 13; ++i) EXPECT_FALSE(strawButton(i).get<Button>()->interactable) << i;
}

TEST_F(StrawTest, OnlyAnOwnedStrawCanBeSelectedAndTheChoiceIsStored) {
  prefs.setInt("5Straw", 1);
  prefs.setInt("7Straw", 2);  // anything but 1 is not owned
  start();
  select(7);
  EXPECT_EQ(prefs.getInt("SS"), 0);
  EXPECT_TRUE(marker(0).activeSelf());
  EXPECT_FALSE(marker(7).activeSelf());
  EXPECT_EQ(linesContaining("Straw pref value : 2").size(), 1u);
  select(5);
  EXPECT_EQ(prefs.getInt("SS"), 5);
  EXPECT_FALSE(marker(0).activeSelf());
  EXPECT_TRUE(marker(5).activeSelf());
  EXPECT_EQ(shown(), pictureOf(5));
  select(5);  // the straw in use again: its marker goes off and on, the same index is stored
  EXPECT_TRUE(marker(5).activeSelf());
  EXPECT_EQ(prefs.getInt("SS"), 5);
  // The next play shows the stored straw.
  Scenes::load("2 GamePLay");
  // Two steps leave room for the scene change and then for the new scene's start steps.
  engine->step();
  engine->step();
  EXPECT_TRUE(marker(5).activeSelf());
  EXPECT_EQ(shown(), pictureOf(5));
}

TEST_F(StrawTest, APurchaseAtExactly25LeavesZeroAndShowsThePopUpForThreeSeconds) {
  prefs.setInt("Coins", 25);
  start();
  game().GetStraw();
  EXPECT_EQ(prefs.getInt("Coins"), 0);
  EXPECT_EQ(prefs.getInt("StrawCollected"), 1);
  EXPECT_EQ(owned(), 2);
  // Straw 0 was owned from the start, so the search begins at 1 and finds the one just bought.
  int bought = -1;
  for (int i = 1; i < 13; ++i) {
    if (prefs.getInt(std::to_string(i) + "Straw") == 1) bought = i;
  }
  ASSERT_GT(bought, 0);
  EXPECT_TRUE(strawButton(bought).get<Button>()->interactable);
  EXPECT_TRUE(find("ShowStraw").activeSelf());
  EXPECT_TRUE(popupPicture(bought).activeSelf());
  EXPECT_EQ(linesContaining("Pref Created : Value : 1").size(), 1u);
  EXPECT_EQ(linesContaining("Random value : ").size(), 1u);
  // 2.9 s is just short of the three seconds; the next run brings the total to 3.1 s.
  engine->run(2.9);
  EXPECT_TRUE(find("ShowStraw"));
  engine->run(0.2);
  EXPECT_FALSE(find("ShowStraw"));
}

TEST_F(StrawTest, TwoPurchasesWithinThreeSecondsHideThePopUpThreeSecondsAfterTheFirst) {
  prefs.setInt("Coins", 50);
  start();
  game().GetStraw();
  engine->run(1.5);
  game().GetStraw();
  // A timer restarted by the second purchase would keep the pop-up until 4.5 s, so its absence at
  // 3.1 s shows that the first timer still ran.
  engine->run(1.6);  // 3.1 s after the first purchase
  EXPECT_FALSE(find("ShowStraw"));
  int pictures = 0;
  for (int i = 0; i < 13; ++i) pictures += popupPicture(i).activeSelf();
  EXPECT_EQ(pictures, 2);  // both pictures stay active inside it
  EXPECT_EQ(owned(), 3);
}

TEST_F(StrawTest, EveryPurchaseGrantsANewStrawUntilAllAreOwnedThenNothingHappens) {
  prefs.setInt("Coins", 1000);
  start(3);
  for (int n = 1; n <= 12; ++n) {
    game().GetStraw();
    // Straw 0 comes on top of the purchases, so n purchases make n + 1 owned. A draw that repeated
    // an owned straw would leave the count behind.
    EXPECT_EQ(owned(), n + 1) << "purchase " << n;
    EXPECT_EQ(prefs.getInt("Coins"), 1000 - 25 * n);
  }
  // Every straw is owned: the thirteenth press takes no coins, writes no key and shows no pop-up.
  engine->run(3.5);
  // The earlier pop-up must be gone first, or the last check could not tell whether the extra
  // press opened one.
  ASSERT_FALSE(find("ShowStraw"));
  game().GetStraw();
  EXPECT_EQ(prefs.getInt("Coins"), 1000 - 25 * 12);
  EXPECT_EQ(prefs.getInt("StrawCollected"), 12);
  EXPECT_FALSE(find("ShowStraw"));
}

TEST_F(StrawTest, ThirteenPurchasesRecordedEndPurchasingForGood) {
  prefs.setInt("Coins", 100);
  // The recorded number alone blocks buying: there are coins enough and twelve straws are still
  // not owned. With 12 recorded, one more purchase goes through and leaves 100 - 25 = 75 coins.
  prefs.setInt("StrawCollected", 13);
  start();
  game().GetStraw();
  EXPECT_EQ(prefs.getInt("Coins"), 100);
  EXPECT_EQ(owned(), 1);
  EXPECT_TRUE(linesContaining("Random value").empty());
  prefs.setInt("StrawCollected", 12);
  game().GetStraw();
  EXPECT_EQ(prefs.getInt("Coins"), 75);
  EXPECT_EQ(prefs.getInt("StrawCollected"), 13);
}

TEST_F(StrawTest, AStoredStrawOutOfRangeFallsBackToStrawZero) {
  // The buttons run from 0 to 12, so 40 matches none of them; the fallback is logged once.
  prefs.setInt("SS", 40);
  start();
  EXPECT_TRUE(marker(0).activeSelf());
  EXPECT_EQ(linesContaining("stored straw 40").size(), 1u);
}

}  // namespace
}  // namespace pulp::test
