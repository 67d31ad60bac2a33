/*
 * Lets a bot play the real game without a window and checks that it gets through. Both tests go
 * through playLevels, which builds the game on a given data directory, steps the engine until the
 * bot stops or the frame limit is reached, and hands back the bot's summary and report lines.
 * Sampled single levels run by default; the full run needs an environment variable.
 */
#include <gtest/gtest.h>

#include "devices/DesktopAdsNetwork.h"
#include "engine/Engine.h"
#include "game/AutoPlayer.h"
#include "game/GameSetup.h"
#include "platform/AdsSdk.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/SceneFixture.h"

#include <cstdlib>

namespace pulp::test {
namespace {

// The whole game on its real scenes, played by the bot, headless and on the game clock.
struct BotRun {
  AutoPlaySummary summary;
  std::vector<std::string> lines;
};

BotRun playLevels(const std::filesystem::path& dataDir, int firstLevel, int levels, std::uint64_t seed,
                  long long frameLimit) {
  BotRun run;
  GameOptions options;
  options.dataDir = dataDir;
  options.seed = seed;
  options.headless = true;
  options.fast = true;
  {
    GameSetup setup(options);
    // Stored progress has to be in place before start(). A firstLevel of 0 writes nothing and
    // leaves the directory's own state.
    if (firstLevel > 0) Prefs::setInt("Levels", firstLevel);
    EXPECT_TRUE(setup.start());
    AutoPlayConfig config;
    config.levels = levels;
    AutoPlayer bot(setup.engine(), &setup.ads(), config);
    bot.report = [&](const std::string& line) { run.lines.push_back(line); };
    // The limit ends a run in which the bot never stops; the levelsDone checks then catch the
    // shortfall.
    for (long long f = 0; f < frameLimit && bot.beforeFrame(); ++f) setup.engine().step();
    run.summary = bot.summary();
  }
  return run;
}

class AutoPlayTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { Log::setEcho(false); }
  void TearDown() override { Log::setEcho(true); }
  // Each parameter gets a new fixture and so an empty directory, so no progress carries over.
  TempDir data;
};

TEST_P(AutoPlayTest, TheBotFinishesTheLevel) {
  const int level = GetParam();
  BotRun run = playLevels(data.path(), level, 1, 5, 60 * 240);
  ASSERT_FALSE(run.summary.failed) << run.summary.failure;
  EXPECT_EQ(run.summary.levelsDone, 1);
  ASSERT_FALSE(run.lines.empty());
  // Parameters count from 0 and reports from 1: parameter 99 expects "level 100 done".
  EXPECT_NE(run.lines[0].find("level " + std::to_string(level + 1) + " done"), std::string::npos)
      << run.lines[0];
}

INSTANTIATE_TEST_SUITE_P(Sample, AutoPlayTest, ::testing::Values(0, 1, 50, 99));

// All 100 levels in one run, from a fresh install. Runs under its own ctest label ("full").
TEST(FullGame, TheBotPlaysEveryLevel) {
  if (!std::getenv("PULP_FULL_GAME")) GTEST_SKIP() << "set PULP_FULL_GAME=1 (ctest -L full does)";
  Log::setEcho(false);
  TempDir data;
  BotRun run = playLevels(data.path(), 0, 100, 11, 60LL * 60 * 120);
  // Restored before the assertions, since a failing ASSERT leaves the test at once.
  Log::setEcho(true);
  for (const auto& l : run.lines) std::printf("%s\n", l.c_str());
  ASSERT_FALSE(run.summary.failed) << run.summary.failure;
  EXPECT_EQ(run.summary.levelsDone, 100);
  EXPECT_EQ(run.summary.straws, 13);
}

}  // namespace
}  // namespace pulp::test
