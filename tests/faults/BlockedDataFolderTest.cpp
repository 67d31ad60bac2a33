// A data folder the game cannot write to (read-only, blocked, full) must not stop play: the game plays on
// with the values in memory, says once why it cannot save, and leaves whatever store was there unharmed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <ostream>

#include "engine/SqlitePreferenceStore.h"
#include "faults/GameProcess.h"
#include "faults/StoreFile.h"
#include "gameplay/PrefKeys.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A store as an earlier run left it: past the consent, on level 8 (stored 7) with 40 coins.
void writeEarlierStore(const fs::path& dataDir) {
  const auto store = SqlitePreferenceStore::open(dataDir);
  store->setInt(PrefKeys::stime.name, 1);
  store->setInt(PrefKeys::Accepted.name, 1);
  for (const TextPrefKey& key : {PrefKeys::Sound, PrefKeys::Music, PrefKeys::Vibration}) {
    store->setString(key.name, PrefKeys::kOn);
  }
  store->setInt(PrefKeys::Coins.name, 40);
  store->setInt(PrefKeys::Levels.name, 7);
}

// Who may not write into a folder whose write bits are off: anyone but root. Root runs the game as nobody.
std::optional<std::pair<unsigned, unsigned>> playerWhoCannotWrite() {
  if (::geteuid() != 0) return std::pair<unsigned, unsigned>{::getuid(), ::getgid()};
  if (const passwd* nobody = ::getpwnam("nobody"))
    return std::pair<unsigned, unsigned>{nobody->pw_uid, nobody->pw_gid};
  return std::nullopt;
}

struct BlockedFolder {
  const char* name;
  // Makes the folder's trouble under `root` and returns the data folder to play on.
  fs::path (*prepare)(const fs::path& root);
  // A file-size limit: every write into the folder fails as on a full disk.
  std::optional<std::uint64_t> fileSizeLimit;
  bool readOnly;       // the folder's write bits are off and the player is not root
  bool earlierStore;   // the folder holds the store of an earlier run
  const char* reason;  // what the one line of the store says
};

const BlockedFolder kFolders[] = {
    {"a data folder under a regular file",
     [](const fs::path& root) {
       std::ofstream(root / "blocker") << "a file where a folder should be";
       return root / "blocker" / "data";
     },
     std::nullopt, false, false, "cannot create the folder: Not a directory"},
    {"prefs.db is a folder",
     [](const fs::path& root) {
       fs::create_directories(root / "data" / "prefs.db");
       return root / "data";
     },
     std::nullopt, false, false, "unable to open database file"},
    {"a read-only folder holding an earlier store",
     [](const fs::path& root) {
       writeEarlierStore(root / "data");
       fs::permissions(root / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
       return root / "data";
     },
     std::nullopt, true, true, "attempt to write a readonly database"},
    {"a full disk at the first start", [](const fs::path& root) { return root / "data"; }, 0, false, false,
     "disk I/O error"},
    {"a full disk under an earlier store",
     [](const fs::path& root) {
       writeEarlierStore(root / "data");
       return root / "data";
     },
     0, false, true, "disk I/O error"},
};

// Test listings name the case, not its bytes.
void PrintTo(const BlockedFolder& c, std::ostream* out) {
  *out << c.name;
}

class BlockedDataFolder : public ::testing::TestWithParam<BlockedFolder> {};

TEST_P(BlockedDataFolder, TheGamePlaysOnAndSaysOnceWhyItCannotSave) {
  const BlockedFolder& c = GetParam();
  TempDir root;
  const fs::path dataDir = c.prepare(root.path());
  GameProcessRun run{
      .args = {"--headless", "--autoplay", "--fast", "--levels", "1", "--data-dir", dataDir.string()},
      .timeLimit = 30s,
      .fileSizeLimit = c.fileSizeLimit};
  if (c.readOnly) {
    run.runAs = playerWhoCannotWrite();
    if (!run.runAs) GTEST_SKIP() << "root with no user \"nobody\" to play as";
  }
  const GameProcessResult result = runGameProcess(run);
  if (c.readOnly) fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::add);

  ASSERT_TRUE(result.exited && result.exitCode == 0) << result.transcript();
  EXPECT_EQ(result.holding("autoplay summary: levels 1/1").size(), 1u) << result.transcript();
  const std::vector<std::string> store = result.holding("preference store");
  ASSERT_EQ(store.size(), 1u) << result.transcript();
  EXPECT_NE(store[0].find("cannot write " + (dataDir / "prefs.db").string()), std::string::npos) << store[0];
  EXPECT_NE(store[0].find(c.reason), std::string::npos) << store[0];
  EXPECT_NE(store[0].find("playing on with the values in memory"), std::string::npos) << store[0];

  if (c.earlierStore) {
    // The values came from the store it could not write, and the store is as it was.
    EXPECT_EQ(result.holding("level 8 done").size(), 1u) << result.transcript();
    EXPECT_EQ(quickCheck(dataDir / "prefs.db"), "ok");
    const auto after = SqlitePreferenceStore::open(dataDir);
    EXPECT_EQ(after->getInt(PrefKeys::Levels.name), 7);
    EXPECT_EQ(after->getInt(PrefKeys::Coins.name), 40);
  }
}

// The case's name as a test name: letters and digits, the rest as '_'.
std::string caseName(const ::testing::TestParamInfo<BlockedFolder>& param) {
  std::string name;
  for (const char* c = param.param.name; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, BlockedDataFolder, ::testing::ValuesIn(kFolders), caseName);

}  // namespace
}  // namespace pulp::test
