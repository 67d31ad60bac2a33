// A player's process can die at any moment (a power cut, the system ending it). Whatever moment it was, the
// store must be an intact database that keeps every write the game had finished, hold no value the game's
// rules cannot make, and the next start must go on from there.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>

#include "engine/MemoryPreferenceStore.h"
#include "engine/SqlitePreferenceStore.h"
#include "faults/GameProcess.h"
#include "faults/GameSession.h"
#include "faults/StoreFile.h"
#include "faults/StoreInvariants.h"
#include "faults/WriteJournal.h"
#include "gameplay/PrefKeys.h"
#include "platform/Log.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What a "level K done (...): ... straws S/13 ..." progress line of the bot says.
struct LevelReport {
  int level = 0;  // 1..100, as shown to the player: the stored "Levels" + 1
  int straws = 0;
};

std::vector<LevelReport> levelReports(const std::vector<std::string>& lines) {
  std::vector<LevelReport> reports;
  for (const std::string& line : lines) {
    LevelReport report;
    int done = 0, wanted = 0;
    const auto straws = line.find("straws ");
    if (std::sscanf(line.c_str(), "level %d done (%d/%d)", &report.level, &done, &wanted) == 3 &&
        straws != std::string::npos && std::sscanf(line.c_str() + straws, "straws %d", &report.straws) == 1) {
      reports.push_back(report);
    }
  }
  return reports;
}

// The stored level a report leaves once the player moves on: the next one, the first after the last.
int levelAfter(int reportedLevel) {
  return reportedLevel % 100;
}

// What the store held after a kill: its values and the rules they break. Log lines of the opening are kept
// too: a store that had to set a damaged file aside says so there.
struct StoreAfterKill {
  std::string quickCheck;
  std::vector<std::string> setAside;
  std::vector<std::string> broken;
  std::vector<std::string> openLines;
  bool exists = false;
  int level = 0;
  int strawCollected = 0;
  bool consented = false;
  bool hasCoins = false;
  std::set<int> straws;  // owned, by index, as the bot counts them
};

StoreAfterKill inspect(const fs::path& dataDir) {
  StoreAfterKill seen;
  const fs::path file = dataDir / "prefs.db";
  seen.exists = fs::exists(file);
  if (!seen.exists) return seen;  // killed before the store made its file
  seen.quickCheck = quickCheck(file);
  Log::setSink([&](std::string_view text, bool) { seen.openLines.emplace_back(text); });
  Log::setEcho(false);
  {
    const auto store = SqlitePreferenceStore::open(dataDir);
    seen.broken = storeViolations(*store);
    seen.level = store->getInt(PrefKeys::Levels.name);
    seen.strawCollected = store->getInt(PrefKeys::StrawCollected.name);
    seen.consented = store->getInt(PrefKeys::Accepted.name) == 1;
    seen.hasCoins = store->hasKey(PrefKeys::Coins.name);
    // Straw 0 is the free one, owned from the first start whether or not its key was written.
    for (int i = 0; i < PrefKeys::kStrawCount; ++i) {
      if (i == 0 || store->getInt(PrefKeys::strawKey(i)) == 1) seen.straws.insert(i);
    }
  }
  Log::setSink({});
  Log::setEcho(true);
  seen.setAside = setAsideFiles(dataDir);
  return seen;
}

std::vector<std::string> autoplayArgs(const fs::path& dataDir, int levels, std::uint64_t seed) {
  return {"--headless", "--autoplay",     "--fast", "--levels",          std::to_string(levels),
          "--data-dir", dataDir.string(), "--seed", std::to_string(seed)};
}

// Fifty kills of the real binary at moments drawn from a fixed seed, spread over the first 1.2 s of each
// run (start-up, consent, splash, menu and a dozen levels at the fast bot's pace), each followed by a look at
// the store and a restart on the same folder. The moments are fixed; where in the game they land depends
// on the machine's speed, so the checks hold for any moment.
TEST(KilledGame, FiftyKillsNeverDamageTheStoreNorLoseAFinishedWrite) {
  constexpr int kKills = 50;
  constexpr int kLatestKillMicros = 1'200'000;
  TempDir data;
  std::mt19937 random(20240611);
  // Every other kill lands in the first 150 ms, where the store opens and the start-up scenes write.
  std::uniform_int_distribution<int> startUp(0, 150'000);
  std::uniform_int_distribution<int> anyMoment(0, kLatestKillMicros);

  int storedLevel = 0;  // what the last look found, absent read as 0
  std::set<int> ownedStraws;
  int strawCollected = 0;
  bool consented = false;
  int levelsPlayed = 0;
  int beforeAnyFile = 0;   // kills that came before the store made its file
  int beforeAnyLevel = 0;  // kills in a run's start-up, before its first level was done
  for (int kill = 0; kill < kKills; ++kill) {
    const auto at = std::chrono::microseconds(kill % 2 == 0 ? startUp(random) : anyMoment(random));
    SCOPED_TRACE("kill " + std::to_string(kill + 1) + " at " + std::to_string(at.count()) + " us");
    const GameProcessResult run =
        runGameProcess({.args = autoplayArgs(data.path(), 100, static_cast<std::uint64_t>(kill) + 1),
                        .killAfter = at,
                        .timeLimit = 10s});
    ASSERT_TRUE(run.killed && !run.overTimeLimit && run.signal == SIGKILL)
        << "the game ended before its kill (exit " << run.exitCode << ", signal " << run.signal << ")\n"
        << run.transcript();

    // Each finished level was reported after its writes returned: the game went on from the stored level
    // and level by level.
    const std::vector<LevelReport> reports = levelReports(run.lines);
    int expected = storedLevel + 1;
    for (const LevelReport& report : reports) {
      ASSERT_EQ(report.level, expected) << run.transcript();
      expected = levelAfter(report.level) + 1;
    }
    levelsPlayed += static_cast<int>(reports.size());

    const StoreAfterKill store = inspect(data.path());
    if (!store.exists) {
      ASSERT_TRUE(reports.empty()) << "levels were reported but the store has no file";
      ++beforeAnyFile;
      continue;
    }
    if (reports.empty()) ++beforeAnyLevel;
    ASSERT_EQ(store.quickCheck, "ok");
    EXPECT_TRUE(store.setAside.empty()) << ::testing::PrintToString(store.setAside);
    EXPECT_TRUE(store.openLines.empty()) << ::testing::PrintToString(store.openLines);
    EXPECT_TRUE(store.broken.empty()) << ::testing::PrintToString(store.broken);

    // No finished write lost: after the last report the player was still on that level or had moved on
    // by one; with no report the level is the one the run started on.
    if (reports.empty()) {
      EXPECT_EQ(store.level, storedLevel);
    } else {
      const int last = reports.back().level;
      EXPECT_TRUE(store.level == last - 1 || store.level == levelAfter(last))
          << "stored level " << store.level << " after level " << last << " was reported done";
      EXPECT_GE(static_cast<int>(store.straws.size()), reports.back().straws);
    }
    // Ownership and the purchase count only grow; the consent, once given, stays.
    for (const int straw : ownedStraws)
      EXPECT_TRUE(store.straws.count(straw)) << "straw " << straw << " lost";
    EXPECT_GE(store.strawCollected, strawCollected);
    consented = consented || !reports.empty() || store.hasCoins;
    if (consented) {
      EXPECT_TRUE(store.consented);
    }
    storedLevel = store.level;
    ownedStraws = store.straws;
    strawCollected = store.strawCollected;
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::printf("%d kills: %d before the store had a file, %d more before a level was done; %d levels played\n",
              kKills, beforeAnyFile, beforeAnyLevel, levelsPlayed);
  // A slow or busy machine plays fewer levels before each kill, but some kills must land in play.
  EXPECT_GE(levelsPlayed, 10) << "the kills came too early to cut into play";

  // The last start plays on to its end from where the kills left it.
  const GameProcessResult last = runGameProcess({.args = autoplayArgs(data.path(), 2, 99), .timeLimit = 30s});
  ASSERT_TRUE(last.exited && last.exitCode == 0) << last.transcript();
  const std::vector<LevelReport> reports = levelReports(last.lines);
  ASSERT_EQ(reports.size(), 2u) << last.transcript();
  EXPECT_EQ(reports.front().level, storedLevel + 1);
  EXPECT_EQ(last.holding("autoplay summary: levels 2/2").size(), 1u) << last.transcript();
  const StoreAfterKill after = inspect(data.path());
  EXPECT_EQ(after.quickCheck, "ok");
  EXPECT_EQ(after.level, reports.back().level - 1) << "the bot ends on the last level's result screen";
  EXPECT_TRUE(after.broken.empty()) << ::testing::PrintToString(after.broken);
}

// Writes the values of `state` into a new store in `dataDir`, each with its own type.
void writeStore(const MemoryPreferenceStore& state, const fs::path& dataDir) {
  const auto store = SqlitePreferenceStore::open(dataDir);
  for (const std::string& key : state.keys()) {
    const PreferenceValue& value = *state.find(key);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      store->setInt(key, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
      store->setFloat(key, *real);
    } else {
      store->setString(key, std::get<std::string>(value));
    }
  }
}

// Each finished write is a place where a kill can leave the store. A fresh install plays over the last level
// into the first one again, buys straws and watches rewarded videos; the store as each prefix of its writes
// left it must keep every rule the game relies on, and a game started on it must play a level and leave a
// store with its defaults in place.
TEST(KilledGame, EveryWriteLeavesAStoreTheNextStartPlaysOn) {
  MemoryPreferenceStore memory;
  WriteJournal journal(memory);
  {
    TempDir data;
    AutoPlayConfig bot;
    bot.levels = 3;
    bot.videoEvery = 1;
    GameSession session({.dataDir = data.path(), .seed = 3}, bot);
    Prefs::use(&journal);
    Prefs::setInt(PrefKeys::Levels.name, 98);
    ASSERT_TRUE(session.play(60 * 60 * 10)) << session.transcript();
  }
  ASSERT_GE(journal.replay(journal.size()).getInt(PrefKeys::StrawCollected.name), 2)
      << "the run bought fewer than two straws";

  for (std::size_t count = 0; count <= journal.size(); ++count) {
    const std::string where = "after write " + std::to_string(count) + " (" +
                              (count > 0 ? journal.describe(count - 1) : "none") + ")";
    SCOPED_TRACE(where);
    const MemoryPreferenceStore state = journal.replay(count);
    const std::vector<std::string> broken = storeViolations(state);
    EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);

    TempDir data;
    writeStore(state, data.path());
    AutoPlayConfig bot;
    bot.levels = 1;
    GameSession restart({.dataDir = data.path(), .seed = 5}, bot);
    ASSERT_TRUE(restart.play(60 * 60 * 5)) << restart.transcript();
    const std::vector<LevelReport> reports = levelReports(restart.lines());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, state.getInt(PrefKeys::Levels.name) + 1) << "the restart did not go on";
    const std::vector<std::string> after = storeViolations(*Prefs::current());
    EXPECT_TRUE(after.empty()) << ::testing::PrintToString(after);
    for (const TextPrefKey& key : {PrefKeys::Sound, PrefKeys::Music, PrefKeys::Vibration}) {
      EXPECT_TRUE(Prefs::hasKey(key.name)) << key.name << " was never written";
    }
  }
}

// A store from a process killed between the purchase count and its straw (an older build wrote them in that
// order) counts 13 purchases with straws still missing: the purchase button stays usable but buys nothing.
// The bot, like a player, must still move on.
TEST(KilledGame, AStoreThatCountsEveryPurchaseWithStrawsMissingStillPlays) {
  TempDir data;
  {
    const auto store = SqlitePreferenceStore::open(data.path());
    store->setInt(PrefKeys::stime.name, 1);
    store->setInt(PrefKeys::Accepted.name, 1);
    for (const TextPrefKey& key : {PrefKeys::Sound, PrefKeys::Music, PrefKeys::Vibration}) {
      store->setString(key.name, PrefKeys::kOn);
    }
    store->setInt(PrefKeys::Coins.name, 100);
    store->setInt(PrefKeys::Levels.name, 4);
    store->setInt(PrefKeys::StrawCollected.name, 13);
    store->setInt(PrefKeys::strawKey(3), 1);
  }
  AutoPlayConfig bot;
  bot.levels = 1;
  GameSession session({.dataDir = data.path(), .seed = 4}, bot);
  EXPECT_TRUE(session.play(60 * 60 * 5)) << session.transcript();
  EXPECT_EQ(session.levelsDone(), 1);
  EXPECT_EQ(Prefs::getInt(PrefKeys::Coins.name), session.bot().summary().coins);
  EXPECT_GE(session.bot().summary().coins, 100) << "a purchase past 13 took coins";
}

}  // namespace
}  // namespace pulp::test
