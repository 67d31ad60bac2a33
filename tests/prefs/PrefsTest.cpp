/*
 * Checks the preference stores: the rules that the memory and SQLite versions share, the static
 * Prefs calls that forward to one of them, and how the SQLite version copes with trouble. Those
 * tests usually write through one store, then open another on the same folder to see what reached
 * the file. Damage, blocked folders, a killed writer and a full disk are all produced for real.
 * Temporary folders and a captured error log keep each test apart, and the kill and disk tests
 * fork so that the runner itself survives.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/MemoryPreferenceStore.h"
#include "engine/ScopedEnv.h"
#include "engine/SqlitePreferenceStore.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace pulp {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, removed with everything in it (made writable again first).
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pulp-prefs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the path is taken from the pattern after this
    // call.
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    // The error_code overloads report failures without throwing, which matters in a destructor.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::end(it);
         it.increment(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    // The walk visits only what is inside the folder, and removing entries needs write permission
    // on the folder itself.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
  }
  // A copy would remove the same folder when it is destroyed.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Collects the error lines the store writes; the expected ones stay off stderr.
class ErrorLog {
 public:
  ErrorLog() {
    Log::setEcho(false);
    Log::setSink([this](std::string_view text, bool isError) {
      if (isError) lines.emplace_back(text);
    });
  }
  ~ErrorLog() {
    // The sink holds a pointer to this object, so it has to be replaced before the object is gone.
    // This is also why copying is disabled.
    Log::setSink({});
    Log::setEcho(true);
  }
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;
  std::vector<std::string> lines;
};

// A file that is missing or cannot be opened reads as an empty string, which the damage test
// relies on for an aside file that may not exist.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string garbage(std::size_t size, unsigned seed) {
  // A fixed seed gives the same bytes on every run, so a damage case can be repeated exactly.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// Runs one pragma on its own connection, the way a person checking the file would.
std::string pragma(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  // Without the create flag a missing file is an error here, so the check cannot make an empty
  // database by itself.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      // The text belongs to the statement and is copied into the answer before the statement is
      // finalized.
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      answer = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
  }
  // SQLite can hand out a handle even when opening fails, so it is closed on both paths. Closing a
  // null handle does nothing.
  sqlite3_close_v2(db);
  return answer;
}

// Checks every reading of a key against the one value it should hold (or none): a key answers only for its
// own type and reads the defaults for the others.
void expectHolds(const PreferenceStore& store, const std::string& key,
                 const std::optional<PreferenceValue>& want) {
  SCOPED_TRACE("key \"" + key + "\"");
  EXPECT_EQ(store.hasKey(key), want.has_value());
  // Each pointer is null unless the wanted value has that type, and the checks below then expect
  // the default. For a stored "ten" they want 0 from getInt, 0.0 from getFloat and "ten" from
  // getString.
  const auto* number = want ? std::get_if<std::int32_t>(&*want) : nullptr;
  const auto* real = want ? std::get_if<float>(&*want) : nullptr;
  const auto* text = want ? std::get_if<std::string>(&*want) : nullptr;
  EXPECT_EQ(store.getInt(key), number ? *number : 0);
  const float gotFloat = store.getFloat(key);
  // NaN never equals itself and its bits may differ, so any NaN is accepted.
  if (real && std::isnan(*real)) {
    EXPECT_TRUE(std::isnan(gotFloat));
  } else {
    // Comparing bits tells -0.0 from 0.0, which a plain == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(gotFloat), std::bit_cast<std::uint32_t>(real ? *real : 0.0f));
  }
  EXPECT_EQ(store.getString(key), text ? *text : std::string());
}

// A variant holds one type at a time, so at most one of these setters runs.
void put(PreferenceStore& store, const std::string& key, const PreferenceValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) store.setInt(key, *number);
  if (const auto* real = std::get_if<float>(&value)) store.setFloat(key, *real);
  if (const auto* text = std::get_if<std::string>(&value)) store.setString(key, *text);
}

// --- Both stores keep the same rules -----------------------------------------------------------------------

using StoreFactory = std::function<std::unique_ptr<PreferenceStore>(const fs::path&)>;

// The parameter builds a store for a given folder, so the same test bodies run on both kinds. The
// memory factory ignores the folder.
class StoreRules : public ::testing::TestWithParam<StoreFactory> {
 protected:
  TempDir dir_;
  ErrorLog log_;
};

TEST_P(StoreRules, AbsentKeysReadTheDefaults) {
  const auto store = GetParam()(dir_.path());
  for (const char* key : {"Coins", "SS", "Sound", ""}) expectHolds(*store, key, std::nullopt);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_P(StoreRules, ALaterWriteOfAnotherTypeReplacesTheValueAndCaseMatters) {
  struct Write {
    std::string key;
    PreferenceValue value;
  };
  // The order matters, and several keys appear twice with a different type the second time.
  const std::vector<Write> writes = {
      {"Coins", 10},
      {"Coins", std::string("ten")},
      {"Sound", std::string("ON")},
      {"sound", 1},
      {"Levels", 1.5f},
      {"Levels", 99},
      {"note", std::string("x")},
      {"note", 2.5f},
      {"", -7},
      {"Music", std::string("ON")},
      {"Music", std::string("")},
  };
  // The last write of each key wins: "Levels" goes from 1.5 to 99 and "note" from "x" to 2.5.
  // "Music" ends as an empty string, which still counts as a stored key.
  const std::map<std::string, PreferenceValue> finalValues = {
      {"Coins", std::string("ten")},
      {"Sound", std::string("ON")},
      {"sound", 1},
      {"Levels", 99},
      {"note", 2.5f},
      {"", -7},
      {"Music", std::string("")},
  };
  const auto store = GetParam()(dir_.path());
  for (const Write& write : writes) put(*store, write.key, write.value);
  for (const auto& [key, value] : finalValues) expectHolds(*store, key, value);
  expectHolds(*store, "SOUND", std::nullopt);
  EXPECT_TRUE(log_.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreRules,
    ::testing::Values(StoreFactory([](const fs::path&) { return std::make_unique<MemoryPreferenceStore>(); }),
                      StoreFactory([](const fs::path& dir) { return SqlitePreferenceStore::open(dir); })),
    [](const ::testing::TestParamInfo<StoreFactory>& param) {
      // The index follows the order of the factories above, so both lists must change together.
      return param.index == 0 ? "Memory" : "Sqlite";
    });

TEST(PrefsForwarding, CallsReachTheStoreInUseAndAMemoryStoreAnswersWithoutOne) {
  MemoryPreferenceStore store;
  Prefs::use(&store);
  EXPECT_EQ(Prefs::current(), &store);
  Prefs::setInt("Coins", 35);
  Prefs::setFloat("Volume", 0.5f);
  Prefs::setString("Sound", "OFF");
  Prefs::save();
  // Reading the store directly proves that the static call reached it; the following reads go the
  // other way, through Prefs.
  EXPECT_EQ(store.getInt("Coins"), 35);
  EXPECT_EQ(Prefs::getFloat("Volume"), 0.5f);
  EXPECT_EQ(Prefs::getString("Sound"), "OFF");
  EXPECT_TRUE(Prefs::hasKey("Coins"));
  EXPECT_EQ(Prefs::getInt("Sound"), 0);

  // The store is a local variable, so Prefs must stop pointing at it before the test returns.
  Prefs::use(nullptr);
  ASSERT_NE(Prefs::current(), nullptr);
  // A different store now answers, and it has not seen the earlier "Coins".
  EXPECT_NE(Prefs::current(), &store);
  EXPECT_FALSE(Prefs::hasKey("Coins"));
}

// --- The SQLite store
// ----------------------------------------------------------------------------------------

class SqliteStore : public ::testing::Test {
 protected:
  // Each call opens another store on the same folder, which is how a test plays a restart.
  std::unique_ptr<SqlitePreferenceStore> open() const { return SqlitePreferenceStore::open(dir_.path()); }
  fs::path file() const { return dir_.path() / "prefs.db"; }

  TempDir dir_;
  ErrorLog log_;
};

TEST_F(SqliteStore, EveryValueComesBackExactlyAfterAReopen) {
  // The values sit at the limits of their types or are easily lost on the way to a file. Strings
  // with a NUL inside are built with an explicit length, 3 and 12 bytes, because the constructor
  // would otherwise stop at the NUL.
  const std::map<std::string, PreferenceValue> values = {
      {"int max", std::numeric_limits<std::int32_t>::max()},
      {"int min", std::numeric_limits<std::int32_t>::min()},
      {"int zero", 0},
      {"float", 0.1f},
      {"negative zero", -0.0f},
      {"infinity", -std::numeric_limits<float>::infinity()},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"smallest float", std::numeric_limits<float>::denorm_min()},
      {"empty string", std::string()},
      {"utf-8", std::string("fr\xc3\xba"
                            "ta \xf0\x9f\x8d\x93")},
      {"embedded nul", std::string("a\0b", 3)},
      {"long string", std::string(200000, 'x')},
      {std::string("key\0with nul", 12), 5},
      {"", std::string("empty key")},
      {"Coins", 10},
      {"coins", std::string("lower case is another key")},
  };
  {
    // The inner block closes this store, so the readings below come from what a new one loads.
    const auto store = open();
    // This leaves a string under "Coins" first, so the integer written next must replace it in the
    // file too.
    store->setString("Coins", "first a string");
    for (const auto& [key, value] : values) put(*store, key, value);
    EXPECT_EQ(store->pendingWrites(), 0u);
  }
  // WAL mode is recorded in the database file, so a separate connection can see it.
  EXPECT_EQ(pragma(file(), "PRAGMA journal_mode"), "wal");
  const auto store = open();
  for (const auto& [key, value] : values) expectHolds(*store, key, value);
  expectHolds(*store, "COINS", std::nullopt);
  EXPECT_TRUE(log_.lines.empty()) << ::testing::PrintToString(log_.lines);
}

TEST_F(SqliteStore, ReadsComeFromMemoryEvenWhenTheFileIsGone) {
  const auto store = open();
  store->setInt("Coins", 42);
  // The store stays open while its folder disappears, and the value must still be answered.
  fs::remove_all(dir_.path());
  EXPECT_EQ(store->getInt("Coins"), 42);
}

// Writes keys until killed, reporting each write on the pipe once it returned.
[[noreturn]] void writeUntilKilled(const fs::path& dir, int round, int reportPipe) {
  const auto store = SqlitePreferenceStore::open(dir);
  for (std::int32_t i = 0; i < 1000000; ++i) {
    store->setInt("r" + std::to_string(round) + "-" + std::to_string(i), i);
    store->setString("latest", std::to_string(i));
    // The number goes out only after both writes returned, so a report received by the parent
    // stands for finished writes. A failed report ends the child with code 2, and running out of
    // numbers ends it with code 3. The parent accepts neither.
    if (write(reportPipe, &i, sizeof i) != sizeof i) _exit(2);
  }
  _exit(3);
}

bool readReport(int fd, std::int32_t& value) {
  auto* bytes = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  // A read from a pipe may return fewer bytes than asked, so the loop collects a whole number. End
  // of file or an error gives false.
  while (got < sizeof value) {
    const ssize_t n = read(fd, bytes + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TEST_F(SqliteStore, AKilledWriterLosesNoFinishedWrite) {
  std::mt19937 random(20261223);
  std::map<std::string, std::int32_t> finished;  // every reported write of every round
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The kill comes after 1 to 250 reports, which moves it to a different point of the writing in
    // different rounds.
    const auto killAfter = static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 250)(random));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      // This call does not return, so the child never runs the parent's half of the test.
      writeUntilKilled(dir_.path(), round, fds[1]);
    }
    // The pipe reports end of file only when every write end is closed. If the parent kept its
    // own, the draining loop below would wait forever.
    close(fds[1]);
    std::vector<std::int32_t> reports;
    std::int32_t report = 0;
    while (reports.size() < killAfter && readReport(fds[0], report)) reports.push_back(report);
    // SIGKILL cannot be caught, so the child gets no chance to close its store or finish a write.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting first means the child is gone and its end of the pipe closed before the remaining
    // reports are read.
    waitpid(child, &status, 0);
    // Reports already on the pipe when the kill landed are finished writes too.
    while (readReport(fds[0], report)) reports.push_back(report);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
    ASSERT_GE(reports.size(), killAfter);
    // The round is part of the key, as in "r2-17", so later rounds do not overwrite earlier ones
    // and the check below covers all rounds so far.
    for (const std::int32_t i : reports) finished["r" + std::to_string(round) + "-" + std::to_string(i)] = i;

    const auto store = open();
    EXPECT_EQ(pragma(file(), "PRAGMA quick_check"), "ok");
    for (const auto& [key, value] : finished) ASSERT_EQ(store->getInt(key), value) << key;
    // "latest" was rewritten after every report: the last reported value, or the one in flight at the kill.
    const std::string latest = store->getString("latest");
    const std::string last = std::to_string(reports.back());
    // If 41 was the last report, the child may already have stored "42" without reporting it. It
    // cannot have reached "43", since that comes after report 42.
    const std::string inFlight = std::to_string(reports.back() + 1);
    EXPECT_TRUE(latest == last || latest == inFlight) << latest << " after report " << last;
  }
  EXPECT_TRUE(log_.lines.empty()) << ::testing::PrintToString(log_.lines);
}

struct DamageCase {
  const char* name;
  std::function<void(const fs::path& file)> damage;
  std::string expectedAside;  // file name the damaged database moves to
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const DamageCase& damageCase, std::ostream* out) {
  *out << damageCase.name;
}

class DamagedStore : public SqliteStore, public ::testing::WithParamInterface<DamageCase> {};

void writeStoreOfManyKeys(const fs::path& dir) {
  const auto store = SqlitePreferenceStore::open(dir);
  // 300 values of 100 bytes are far more than one 4096-byte page holds, so the table spreads over
  // several pages.
  for (int i = 0; i < 300; ++i) store->setString("k" + std::to_string(i), std::string(100, 'v'));
}

const DamageCase kDamageCases[] = {
    {"NotADatabase", [](const fs::path& file) { writeFile(file, garbage(8192, 1)); }, "prefs.db.damaged"},
    {"NotADatabaseWithItsWalAndShm",
     [](const fs::path& file) {
       writeFile(file, garbage(8192, 2));
       writeFile(file.string() + "-wal", garbage(5000, 3));
       writeFile(file.string() + "-shm", garbage(32768, 4));
     },
     "prefs.db.damaged"},
    {"ABadPageBehindAGoodHeader",
     [](const fs::path& file) {
       writeStoreOfManyKeys(file.parent_path());
       // Opening for both reading and writing keeps the existing content; output mode alone would
       // empty the file.
       std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
       io.seekp(4096);  // page 2, the root of the table
       io << garbage(4096, 5);
     },
     "prefs.db.damaged"},
    {"ATableOfAnotherShape",
     [](const fs::path& file) {
       // This is a sound SQLite file, but its prefs table has a single column called name, so only
       // its layout is wrong.
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('x')", nullptr, nullptr,
                    nullptr);
       sqlite3_close(db);
     },
     "prefs.db.damaged"},
    {"TheFirstAsideNameIsTaken",
     [](const fs::path& file) {
       writeFile(file, garbage(8192, 6));
       writeFile(file.string() + ".damaged", "an earlier one");
       // A stray side file is enough to make a name count as taken. ".damaged" and ".damaged-2"
       // are both ruled out here, which leaves ".damaged-3".
       writeFile(file.string() + ".damaged-2-wal", "a stray file");
     },
     "prefs.db.damaged-3"},
};

TEST_P(DamagedStore, IsMovedAsideWithItsFilesWithOneLogLineAndTheStoreStartsEmpty) {
  GetParam().damage(file());
  // One of the cases opens a store to prepare its file, so the log is emptied to count only the
  // lines of the open under test.
  log_.lines.clear();
  std::map<std::string, std::string> before;  // suffix -> bytes
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (fs::exists(file().string() + suffix)) before[suffix] = readFile(file().string() + suffix);
  }
  const std::string earlierAside = readFile(file().string() + ".damaged");

  {
    const auto store = open();
    ASSERT_EQ(log_.lines.size(), 1u) << ::testing::PrintToString(log_.lines);
    EXPECT_NE(log_.lines[0].find("damaged"), std::string::npos) << log_.lines[0];
    // The bad page case did store "k0" before the damage, so finding it would mean old data was
    // kept.
    EXPECT_FALSE(store->hasKey("k0"));
    store->setInt("Coins", 10);
    EXPECT_EQ(store->pendingWrites(), 0u);
  }
  const fs::path aside = dir_.path() / GetParam().expectedAside;
  for (const auto& [suffix, bytes] : before) {
    // The -shm is an index that SQLite rebuilds from the -wal at every first open: it must move, not stay.
    if (suffix == "-shm") {
      EXPECT_TRUE(fs::exists(aside.string() + suffix)) << "prefs.db-shm not moved aside";
    } else {
      EXPECT_TRUE(readFile(aside.string() + suffix) == bytes)
          << "prefs.db" << suffix << " not moved aside whole";
    }
  }
  if (GetParam().expectedAside != "prefs.db.damaged") {
    EXPECT_TRUE(readFile(file().string() + ".damaged") == earlierAside) << "an earlier one was overwritten";
  }

  // A second open must find a healthy database with the new value, and the log must still hold the
  // single line from the first open.
  const auto reopened = open();
  EXPECT_EQ(reopened->getInt("Coins"), 10);
  EXPECT_FALSE(reopened->hasKey("k0"));
  EXPECT_EQ(pragma(file(), "PRAGMA quick_check"), "ok");
  EXPECT_EQ(log_.lines.size(), 1u) << ::testing::PrintToString(log_.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

TEST_F(SqliteStore, AnUnwritablePlacePlaysOnFromMemoryWithOneLineAndWritesOnceItIsWritable) {
  // A parent that is a file stops even root from creating the folder.
  const fs::path blocker = dir_.path() / "blocker";
  writeFile(blocker, "not a folder");
  const fs::path dataDir = blocker / "data";
  // The open must succeed in giving a usable store even though its folder cannot be created.
  const auto store = SqlitePreferenceStore::open(dataDir);
  ASSERT_EQ(log_.lines.size(), 1u) << ::testing::PrintToString(log_.lines);
  store->setInt("Coins", 10);
  store->setString("Sound", "ON");
  store->setInt("Coins", 17);
  store->save();
  EXPECT_EQ(log_.lines.size(), 1u) << "one line per outage, not one per write";
  EXPECT_EQ(store->getInt("Coins"), 17);
  // Three writes were made but only two keys wait: the later "Coins" replaced the earlier one.
  EXPECT_EQ(store->pendingWrites(), 2u);

  fs::remove(blocker);
  // No separate retry is needed: this write also brings out the two keys that were waiting.
  store->setInt("Levels", 3);
  EXPECT_EQ(store->pendingWrites(), 0u);
  const auto reopened = SqlitePreferenceStore::open(dataDir);
  EXPECT_EQ(reopened->getInt("Coins"), 17);
  EXPECT_EQ(reopened->getString("Sound"), "ON");
  EXPECT_EQ(reopened->getInt("Levels"), 3);
  EXPECT_EQ(log_.lines.size(), 1u) << ::testing::PrintToString(log_.lines);
}

TEST_F(SqliteStore, AReadOnlyFolderKeepsTheStoredValuesAndWritesOnceWritableAgain) {
  // The temporary store is closed at the end of this statement, before the folder becomes
  // read-only.
  open()->setInt("Coins", 10);
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  // Creating a file shows whether the permissions hold for this user at all. The leading :: picks
  // the system call, since the fixture has its own open().
  if (const int probe = ::open((dir_.path() / "probe").c_str(), O_CREAT | O_WRONLY, 0600); probe >= 0) {
    close(probe);
    GTEST_SKIP()
        << "this user writes into read-only folders (root); the blocked-folder test covers the outage";
  }
  {
    const auto store = open();
    EXPECT_EQ(store->getInt("Coins"), 10) << "the stored values still load";
    store->setInt("Coins", 11);
    store->setInt("Levels", 1);
    EXPECT_EQ(log_.lines.size(), 1u) << ::testing::PrintToString(log_.lines);
    EXPECT_EQ(store->pendingWrites(), 2u);
    fs::permissions(dir_.path(), fs::perms::owner_all);
    // The folder is writable again, so this write must also carry the two waiting values, 11 for
    // "Coins" and 1 for "Levels".
    store->setString("Sound", "ON");
    EXPECT_EQ(store->pendingWrites(), 0u);
  }
  const auto reopened = open();
  EXPECT_EQ(reopened->getInt("Coins"), 11);
  EXPECT_EQ(reopened->getInt("Levels"), 1);
  EXPECT_EQ(reopened->getString("Sound"), "ON");
  EXPECT_EQ(log_.lines.size(), 1u) << ::testing::PrintToString(log_.lines);
}

// A full disk, played by a file-size limit in a child process (so the limit never reaches the test runner).
// The child's exit code names the first check that failed.
[[noreturn]] void writeIntoAFullDisk(const fs::path& dir) {
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write over the limit fail
  // with an error that the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  int errors = 0;
  Log::setEcho(false);
  Log::setSink([&errors](std::string_view, bool isError) { errors += isError ? 1 : 0; });
  const auto store = SqlitePreferenceStore::open(dir);
  store->setInt("before", 1);
  if (store->pendingWrites() != 0) _exit(10);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is lowered below. The hard limit stays, so the process may raise the soft
  // one back to it later.
  const rlim_t unlimited = limit.rlim_max;
  limit.rlim_cur = 1 << 20;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
  // The limit is 1 MiB and the value 3 MiB, so it cannot fit in the file. The second big value has
  // to wait as well, without a second error line.
  store->setString("big", std::string(3 << 20, 'b'));
  if (store->pendingWrites() != 1) _exit(12);
  store->setString("big too", std::string(3 << 20, 'c'));
  if (store->pendingWrites() != 2) _exit(13);
  if (errors != 1) _exit(14);
  limit.rlim_cur = unlimited;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(15);
  // With the limit lifted, one small write must clear both big values from the queue and log
  // nothing further.
  store->setInt("after", 2);
  if (store->pendingWrites() != 0) _exit(16);
  if (errors != 1) _exit(17);
  // _exit skips destructors and the test runner's exit work, so the parent later reads only what
  // the writes themselves left on disk.
  _exit(0);
}

TEST_F(SqliteStore, AFullDiskPlaysOnFromMemoryWithOneLineAndWritesOnceThereIsRoom) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // The child goes back to the hard limit, so that limit must leave room for two 3 MiB values and
  // SQLite's own files.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < (16u << 20))
    GTEST_SKIP() << "file-size limit too low";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) writeIntoAFullDisk(dir_.path());
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the writer died";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
  const auto store = open();
  EXPECT_EQ(store->getInt("before"), 1);
  EXPECT_EQ(store->getString("big"), std::string(3 << 20, 'b'));
  EXPECT_EQ(store->getString("big too"), std::string(3 << 20, 'c'));
  EXPECT_EQ(store->getInt("after"), 2);
  EXPECT_EQ(pragma(file(), "PRAGMA quick_check"), "ok");
  // This log belongs to the parent; the child counted its errors separately and reported them
  // through its exit code.
  EXPECT_TRUE(log_.lines.empty()) << ::testing::PrintToString(log_.lines);
}

// --- Where the store lives
// -----------------------------------------------------------------------------------

TEST(SqliteStoreDataDir, FollowsXdgDataHomeElseTheHomeFolder) {
  struct Case {
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_DATA_HOME counts as unset, so the last three cases give the same
  // folder under HOME.
  const Case cases[] = {
      {"/data/xdg", "/home/ann", "/data/xdg/pulp-parade"},
      {nullptr, "/home/ann", "/home/ann/.local/share/pulp-parade"},
      {"", "/home/ann", "/home/ann/.local/share/pulp-parade"},
      {"relative/path", "/home/ann", "/home/ann/.local/share/pulp-parade"},
  };
  for (const Case& c : cases) {
    // Both variables are set before the call under test, so the result does not depend on the
    // environment of the test run.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SqlitePreferenceStore::defaultDataDir(), fs::path(c.expected))
        << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
  }
}

}  // namespace
}  // namespace pulp
