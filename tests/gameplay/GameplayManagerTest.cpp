/*
 * Drives the gameplay controller on the fixture's scene and reads the results back from the
 * preference store, the static fruit counters, labels, audio sources and the captured log. The tap
 * table presses buttons through the engine, while the other tests call the controller directly.
 * Preferences that should shape the scene are stored before start(), because the scene reads them
 * as it comes up; a value stored later is there for the next action to find. Tests that start
 * twice drop the engine in between.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PlaySceneFixture.h"
#include "gameplay/CheckLine.h"
#include "gameplay/GameManager.h"
#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "platform/UrlHandler.h"

namespace pulp::test {
namespace {

using GameplayTest = PlaySceneTest;

// One row of the tap table. All four counters are listed, so a count that lands on the wrong fruit
// fails as well as a missing one.
struct TapCase {
  int button;  // sibling index of the pressed fruit button
  int taps;
  const char* label;  // its counter label afterwards
  int fruit[4];       // Fruit1..Fruit4 afterwards
};

class FruitCounterTest : public PlaySceneTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(FruitCounterTest, EachTapSpawnsAPieceAndCountsOnTheButtonsSiblingIndex) {
  start();
  const TapCase& c = GetParam();
  SceneObject button = find("F" + std::to_string(c.button));
  // Taps go to the button's own position, from (-200, -400) for F0 to (200, -400) for F4, and so
  // run the click binding written in the scene.
  const Vec3 at = button.worldPosition();
  for (int i = 0; i < c.taps; ++i) engine->tap({at.x, at.y});
  EXPECT_EQ(find("Spawn").childCount(), c.taps);  // every tap spawns, whatever it counts
  // Child 1 is the Count label, after the icon. Button 4 keeps "x0" here although its two taps
  // spawned two pieces, since only sibling indexes 0 to 3 have a counter.
  EXPECT_EQ(button.child(1).get<TextLabel>()->text, c.label);
  EXPECT_EQ(GameManager::Fruit1, c.fruit[0]);
  EXPECT_EQ(GameManager::Fruit2, c.fruit[1]);
  EXPECT_EQ(GameManager::Fruit3, c.fruit[2]);
  EXPECT_EQ(GameManager::Fruit4, c.fruit[3]);
}

// Buttons 0..2 call ClickFruit1..3, button 3 calls ClickFruit1 and button 4 ClickFruit2: the counter follows
// the sibling index, not the operation.
INSTANTIATE_TEST_SUITE_P(Taps, FruitCounterTest,
                         ::testing::Values(TapCase{0, 2, "x2", {2, 0, 0, 0}},
                                           TapCase{1, 1, "x1", {0, 1, 0, 0}},
                                           TapCase{2, 3, "x3", {0, 0, 3, 0}},
                                           TapCase{3, 2, "x2", {0, 0, 0, 2}},
                                           TapCase{4, 2, "x0", {0, 0, 0, 0}}));

TEST_F(GameplayTest, APieceIsACopyOfTheTemplateUnderTheSpawnPointWithATiltInRange) {
  start();
  const SceneObject tmpl = std::get<SceneObject>(find("F0").get<Button>()->onClick[0].arg);
  Ui::setSelectedControl(find("F0"));
  for (int i = 0; i < 40; ++i) {
    // The operation is ClickFruit3 but the selected button is F0, so the count is expected on F0's
    // label.
    game().ClickFruit3(tmpl);
    SceneObject piece = find("Spawn").child(i);
    ASSERT_TRUE(piece);
    EXPECT_NE(piece, tmpl);
    EXPECT_EQ(piece.tag(), "fruit");
    // No step runs inside this loop, so physics has not yet moved the piece away from the spawn
    // point.
    EXPECT_EQ(piece.localPosition(), (Vec3{0, 0, 0}));
    EXPECT_GE(piece.worldRotation(), -180.0f);
    EXPECT_LE(piece.worldRotation(), 179.0f);
  }
  EXPECT_EQ(find("F0").child(1).get<TextLabel>()->text, "x40");
  // No control selected: the piece still falls, the counter is left alone, one line says why.
  Ui::setSelectedControl({});
  game().ClickFruit1(tmpl);
  EXPECT_EQ(find("Spawn").childCount(), 41);
  EXPECT_EQ(linesContaining("no counter label").size(), 1u);
}

TEST_F(GameplayTest, BuyButtonIsUsableFrom25CoinsOnTheNextFrame) {
  prefs.setInt("Coins", 24);
  start();
  auto* buy = find("Buy").get<Button>();
  EXPECT_FALSE(buy->interactable);
  EXPECT_EQ(find("Coins").get<TextLabel>()->text, "24");
  game().ShowParticles();  // +7..9
  // The button follows the balance in a frame update, so the reward alone does not make it usable.
  engine->step();
  EXPECT_TRUE(buy->interactable);
  // 24 plus a reward of 7 to 9 gives 31 to 33. The label is compared with the stored balance
  // because the exact draw is not fixed here.
  const int coins = prefs.getInt("Coins");
  EXPECT_GE(coins, 31);
  EXPECT_LE(coins, 33);
  EXPECT_EQ(find("Coins").get<TextLabel>()->text, std::to_string(coins));
  EXPECT_TRUE(find("Particles").activeSelf());
}

TEST_F(GameplayTest, RewardDrawsSevenToNineUnderAFixedSeed) {
  std::vector<int> first;
  for (int run = 0; run < 2; ++run) {
    prefs.setInt("Coins", 0);
    start(42);
    std::vector<int> gains;
    for (int i = 0; i < 30; ++i) {
      const int before = prefs.getInt("Coins");
      game().ShowParticles();
      gains.push_back(prefs.getInt("Coins") - before);
    }
    for (int g : gains) {
      EXPECT_GE(g, 7);
      EXPECT_LE(g, 9);
    }
    // Both ends have to turn up among the 30 draws, which shows that 7 and 9 themselves belong to
    // the range.
    EXPECT_NE(std::count(gains.begin(), gains.end(), 7), 0);
    EXPECT_NE(std::count(gains.begin(), gains.end(), 9), 0);
    if (run == 0)
      first = gains;
    else
      EXPECT_EQ(gains, first);  // the same seed, the same rewards
    // The old engine has to go first: start() assigns a new one, which would otherwise be built
    // while the old one still exists.
    engine.reset();
  }
}

// A balance edited up to the largest stored number stays there instead of wrapping round to a negative one.
TEST_F(GameplayTest, ARewardOnABalanceAtTheTopStaysAtTheTop) {
  constexpr int kTop = std::numeric_limits<std::int32_t>::max();
  // Three below the top, even the smallest reward of 7 goes past the limit. The second reward then
  // starts from exactly the top.
  prefs.setInt("Coins", kTop - 3);
  start(42);
  game().ShowParticles();
  EXPECT_EQ(prefs.getInt("Coins"), kTop);
  game().ShowParticles();
  EXPECT_EQ(prefs.getInt("Coins"), kTop);
}

TEST_F(GameplayTest, LevelAdvanceWrapsFrom99ToZeroAndTheReloadShowsThatLevel) {
  prefs.setInt("Levels", 1);
  start();
  EXPECT_TRUE(find("Levels").child(1).activeSelf());
  EXPECT_FALSE(find("Levels").child(0).activeSelf());
  // Stored only after the start, because a 99 found while loading would fall back to 0 in this
  // three-level scene. NextClick takes the level from the store when it is called.
  prefs.setInt("Levels", 99);
  game().NextClick();
  EXPECT_EQ(prefs.getInt("Levels"), 0);
  EXPECT_TRUE(find("Loading").activeSelf());
  // Five dots at 0.1 s, then "Loop complete" and the reload, which shows level 0.
  engine->run(0.45);
  EXPECT_TRUE(linesContaining("Loop complete").empty());
  // 0.45 s falls short of the fifth dot at 0.5 s, and this brings the total to 0.55 s, just past
  // it.
  engine->run(0.1);
  EXPECT_EQ(linesContaining("Loop complete").size(), 1u);
  // One more step lets the reloaded scene run its start steps, which choose the level to show.
  engine->step();
  EXPECT_TRUE(find("Levels").child(0).activeSelf());
  // find() sees active objects only, and the loading screen is inactive in a freshly loaded scene.
  EXPECT_FALSE(find("Loading"));
}

TEST_F(GameplayTest, FreshInstallStartsAtLevelZeroAndAStoredLevelOutOfRangeFallsBack) {
  start();
  EXPECT_EQ(prefs.getInt("Levels"), 0);
  // The key itself must exist, so that level 0 is known to be stored and not merely read as a
  // default.
  EXPECT_TRUE(prefs.hasKey("Levels"));
  engine.reset();
  log.clear();
  prefs.setInt("Levels", 57);  // this scene has three levels
  start();
  EXPECT_TRUE(find("Levels").child(0).activeSelf());
  // The fallback is written back as well: 57 no longer stands in the store.
  EXPECT_EQ(prefs.getInt("Levels"), 0);
  EXPECT_EQ(linesContaining("stored level 57").size(), 1u);
}

// One controller operation under one sound setting. Playing and being enabled are separate
// outcomes: with "OFF", StartBlender leaves its source enabled but does not play it.
struct SoundCase {
  const char* op;
  const char* object;  // whose audio source the hook acts on
  const char* sound;   // stored "Sound"
  bool plays;          // the source started
  bool enabledAfter;   // the source's enabled flag afterwards
};

class SoundHookTest : public PlaySceneTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundHookTest, FollowsTheSoundSwitch) {
  const SoundCase& c = GetParam();
  // An empty entry leaves the key unset, as on a fresh install; the table expects that to be as
  // silent as "OFF".
  if (*c.sound) prefs.setString("Sound", c.sound);
  start();
  const std::string which = c.object;
  // Owners come from the controller's own fields, because Particles starts inactive and find()
  // would miss it.
  SceneObject owner = which == "Game"    ? game().object()
                      : which == "jug"   ? game().jug
                      : which == "Glass" ? game().Glass
                                         : game().Particles;
  auto* audio = owner.get<AudioSource>();
  ASSERT_NE(audio, nullptr);
  // Only the difference is checked, so plays from before the call do not count.
  const int before = audio->playCount();
  callOperation(game(), c.op);
  EXPECT_EQ(audio->playCount() - before, c.plays ? 1 : 0) << c.op << " with Sound \"" << c.sound << "\"";
  EXPECT_EQ(audio->enabled(), c.enabledAfter) << c.op << " with Sound \"" << c.sound << "\"";
}

// StopDrinking differs from the other stop hooks: with "OFF" it leaves its source enabled, while
// StopBlender and DisableFruitAnimation disable theirs under either setting.
INSTANTIATE_TEST_SUITE_P(Hooks, SoundHookTest,
                         ::testing::Values(SoundCase{"StartBlender", "Game", "ON", true, true},
                                           SoundCase{"StartBlender", "Game", "OFF", false, true},
                                           SoundCase{"StartBlender", "Game", "", false, true},
                                           SoundCase{"StopBlender", "Game", "ON", false, false},
                                           SoundCase{"StopBlender", "Game", "OFF", false, false},
                                           SoundCase{"StopJug", "jug", "OFF", false, false},
                                           SoundCase{"StartDrinking", "Glass", "ON", true, true},
                                           SoundCase{"StartDrinking", "Glass", "OFF", false, true},
                                           SoundCase{"StopDrinking", "Glass", "ON", false, false},
                                           SoundCase{"StopDrinking", "Glass", "OFF", false, true},
                                           SoundCase{"EnableFruitAnimation", "jug", "ON", true, true},
                                           SoundCase{"EnableFruitAnimation", "jug", "OFF", false, true},
                                           SoundCase{"DisableFruitAnimation", "jug", "ON", false, false},
                                           SoundCase{"DisableFruitAnimation", "jug", "OFF", false, false},
                                           SoundCase{"ShowParticles", "Particles", "ON", true, true},
                                           SoundCase{"ShowParticles", "Particles", "OFF", false, true}));

TEST_F(GameplayTest, MoreGamesOpensTheStorePrefixWithTheGameOnShow) {
  start();
  std::vector<std::string> opened;
  struct Recorder : UrlHandler {
    std::vector<std::string>* out;
    bool open(std::string_view url) override {
      out->emplace_back(url);
      return true;
    }
  } recorder;
  recorder.out = &opened;
  engine->setUrlHandler(&recorder);
  // Called before a link has been set, so the first address ends right after "id=".
  game().MoreGameclick();
  GameManager::setGameLink("com.pulpparade.rocketroad");
  game().MoreGameclick();
  GameManager::setGameLink("evil&id=x");
  game().MoreGameclick();
  // A name from a download goes in percent-encoded: it cannot add to the link.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"market://details?id=", "market://details?id=com.pulpparade.rocketroad",
                                      "market://details?id=evil%26id%3Dx"}));
}

}  // namespace
}  // namespace pulp::test
