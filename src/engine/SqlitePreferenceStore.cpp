#include "engine/SqlitePreferenceStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace pulp {

// What went wrong with the database. Damage sets the file aside; anything else (a read-only folder, a full
// disk, a lock held elsewhere) keeps the file and waits for the next change.
struct SqlitePreferenceStore::Failure {
  bool damaged = false;
  std::string reason;
};

namespace {
constexpr const char* kFileName = "prefs.db";
// Another process holding the file must not stall a frame for long; a busy write is retried on the next
// change.
constexpr int kBusyTimeoutMs = 100;
// The stored type of a row; a float kept as REAL and a string as TEXT.
enum class StoredType : int { Int = 0, Float = 1, String = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

// Codes that say the file itself is bad (not a database, a bad page, a table of another shape); a fresh file
// is the only way on. Every other code is about the place the file lives in and may pass.
bool isDamage(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
    case SQLITE_MISMATCH:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
      return true;
    default:
      return false;
  }
}

std::string describe(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) {
    const std::string detail = sqlite3_errmsg(db);
    if (detail != text) text += ": " + detail;
  }
  return text;
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

// Runs a statement that returns at most one text value of interest (a pragma's answer).
bool queryText(sqlite3* db, const char* sql, std::string& answer, int& code) {
  sqlite3_stmt* statement = nullptr;
  code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
      answer = columnText(statement, 0);
      code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
      answer.clear();
      code = SQLITE_OK;
    }
  }
  sqlite3_finalize(statement);
  return code == SQLITE_OK;
}

// A path as the file part of an SQLite URI: only the characters that end or escape that part are encoded.
std::string uriPath(const fs::path& path) {
  std::string encoded;
  for (const char c : path.string()) {
    if (c == '%')
      encoded += "%25";
    else if (c == '?')
      encoded += "%3f";
    else if (c == '#')
      encoded += "%23";
    else
      encoded += c;
  }
  return encoded;
}

bool fileExists(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// A row as read back, or nothing when its type tag or value makes no sense.
std::optional<PreferenceValue> readValue(sqlite3_stmt* row) {
  const int type = sqlite3_column_int(row, 1);
  const int kind = sqlite3_column_type(row, 2);
  switch (static_cast<StoredType>(type)) {
    case StoredType::Int: {
      if (kind != SQLITE_INTEGER) return std::nullopt;
      const sqlite3_int64 number = sqlite3_column_int64(row, 2);
      if (number < std::numeric_limits<std::int32_t>::min() ||
          number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
      }
      return PreferenceValue(static_cast<std::int32_t>(number));
    }
    case StoredType::Float:
      // SQLite keeps a NaN as NULL.
      if (kind == SQLITE_NULL) return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
      if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) return std::nullopt;
      return PreferenceValue(static_cast<float>(sqlite3_column_double(row, 2)));
    case StoredType::String:
      if (kind != SQLITE_TEXT) return std::nullopt;
      return PreferenceValue(columnText(row, 2));
  }
  return std::nullopt;
}
}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(fs::path dataDir)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / kFileName) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  closeDatabase();
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const fs::path& dataDir) {
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(dataDir));
  store->connect(Connect::LoadValues);
  return store;
}

fs::path SqlitePreferenceStore::defaultDataDir() {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored, as is an empty one.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return fs::path(xdg) / "pulp-parade";
  fs::path home;
  if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
    home = env;
  } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] != '\0') {
    home = user->pw_dir;
  } else {
    home = ".";
  }
  return home / ".local" / "share" / "pulp-parade";
}

void SqlitePreferenceStore::setInt(std::string_view key, std::int32_t value) {
  values_.setInt(key, value);
  changed(key);
}

void SqlitePreferenceStore::setFloat(std::string_view key, float value) {
  values_.setFloat(key, value);
  changed(key);
}

void SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
  values_.setString(key, value);
  changed(key);
}

void SqlitePreferenceStore::save() {
  if (!pending_.empty()) flushPending();
}

// Opens the writer. With LoadValues (at open) the rows become the in-memory values; later, after an outage,
// the in-memory values are the truth and only the unwritten ones go to the file.
bool SqlitePreferenceStore::connect(Connect mode) {
  std::error_code error;
  fs::create_directories(dataDir_, error);
  if (error) {
    reportOutage("cannot create the folder: " + error.message());
    return false;
  }
  Failure failure;
  if (openDatabase(failure) && (mode == Connect::WriteOnly || loadValues(db_, failure))) return true;
  closeDatabase(failure.damaged);
  if (failure.damaged) return replaceDamaged(failure.reason);
  reportOutage(failure.reason);
  if (mode == Connect::LoadValues) loadReadOnly();
  return false;
}

bool SqlitePreferenceStore::openDatabase(Failure& failure) {
  auto fail = [&](int code) {
    failure = {isDamage(code), describe(db_, code)};
    return false;
  };
  int code = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) return fail(code);
  // Until the file proves healthy, closing must neither checkpoint into it nor delete its -wal and -shm:
  // a damaged store is set aside with everything it had (see closeDatabase for damage found later).
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // quick_check first: a file that is not a database fails here with NOTADB, a bad page with its report.
  std::string answer;
  if (!queryText(db_, "PRAGMA quick_check", answer, code)) return fail(code);
  if (answer != "ok") {
    failure = {true, "quick_check: " + answer};
    return false;
  }
  // The table's shape is checked (by preparing the write) before the journal mode changes the file, so a
  // file of another shape is set aside as it was found.
  if (!queryText(db_, kCreateTable, answer, code)) return fail(code);
  code = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (code != SQLITE_OK) return fail(code);
  // WAL keeps every committed write across a killed process; FULL also across a power cut.
  if (!queryText(db_, "PRAGMA journal_mode=WAL", answer, code)) return fail(code);
  if (answer != "wal") {
    failure = {false, "cannot use write-ahead logging (journal mode " + answer + ")"};
    return false;
  }
  if (!queryText(db_, "PRAGMA synchronous=FULL", answer, code)) return fail(code);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

bool SqlitePreferenceStore::loadValues(sqlite3* db, Failure& failure) {
  sqlite3_stmt* select = nullptr;
  int code = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr);
  std::vector<std::pair<std::string, PreferenceValue>> rows;
  int skipped = 0;
  if (code == SQLITE_OK) {
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
      if (auto value = readValue(select)) {
        rows.emplace_back(columnText(select, 0), std::move(*value));
      } else {
        ++skipped;
      }
    }
  }
  sqlite3_finalize(select);
  if (code != SQLITE_DONE) {
    failure = {isDamage(code), describe(db, code)};
    return false;
  }
  // Only a complete read replaces the values, so a file that fails half-way leaves the store empty.
  for (auto& [key, value] : rows) values_.put(key, std::move(value));
  if (skipped > 0) {
    Log::error("preference store: " + file_.string() + ": skipped " + std::to_string(skipped) +
               " unreadable values");
  }
  return true;
}

// The folder cannot be written, but the file may still be read: the player keeps their values this run.
void SqlitePreferenceStore::loadReadOnly() {
  if (!fileExists(file_)) return;
  // A plain read-only open needs the -shm file; immutable reads the main file alone when even that is
  // refused.
  const std::string uris[] = {"file:" + uriPath(file_) + "?mode=ro",
                              "file:" + uriPath(file_) + "?immutable=1"};
  for (const std::string& uri : uris) {
    sqlite3* db = nullptr;
    bool loaded = false;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      Failure ignored;
      loaded = loadValues(db, ignored);
    }
    sqlite3_close_v2(db);
    if (loaded) return;
  }
}

bool SqlitePreferenceStore::replaceDamaged(const std::string& reason) {
  std::string error;
  const fs::path aside = setAside(error);
  if (aside.empty()) {
    reportOutage("the file is damaged (" + reason + ") and cannot be moved aside: " + error);
    return false;
  }
  Log::error("preference store: " + file_.string() + " is damaged (" + reason + "); moved aside to " +
             aside.string() + ", starting with an empty store");
  // Whatever is in memory belongs in the new file (nothing at open; every value when damage shows later).
  for (std::string& key : values_.keys()) pending_.insert(std::move(key));
  Failure failure;
  if (openDatabase(failure)) return true;
  closeDatabase();
  reportOutage(failure.reason);
  return false;
}

fs::path SqlitePreferenceStore::setAside(std::string& error) const {
  const std::string source = file_.string();
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string target = source + ".damaged" + (attempt > 1 ? "-" + std::to_string(attempt) : "");
    if (fileExists(target) || fileExists(target + "-wal") || fileExists(target + "-shm")) continue;
    // The -wal goes first: a new database beside an old -wal would take in its pages.
    for (const char* suffix : {"-wal", "-shm", ""}) {
      if (!fileExists(source + suffix)) continue;
      std::error_code failed;
      fs::rename(source + suffix, target + suffix, failed);
      if (failed) {
        error = failed.message();
        return {};
      }
    }
    return target;
  }
  error = "every .damaged name is taken";
  return {};
}

void SqlitePreferenceStore::closeDatabase(bool keepFiles) {
  if (keepFiles && db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferenceStore::changed(std::string_view key) {
  if (pending_.find(key) == pending_.end()) pending_.emplace(key);
  flushPending();
}

void SqlitePreferenceStore::flushPending() {
  if (!db_ && !connect(Connect::WriteOnly)) return;
  Failure failure;
  if (!writePending(failure)) {
    // A connection that failed is dropped; the next change opens a new one and finds out what the file is.
    closeDatabase(failure.damaged);
    if (!failure.damaged || !replaceDamaged(failure.reason)) {
      if (!failure.damaged) reportOutage(failure.reason);
      return;
    }
    if (!writePending(failure)) {
      closeDatabase();
      reportOutage(failure.reason);
      return;
    }
  }
  outageReported_ = false;
}

bool SqlitePreferenceStore::writePending(Failure& failure) {
  // Several keys go in one transaction: one sync instead of one per key.
  const bool batch = pending_.size() > 1;
  std::string ignored;
  int code = SQLITE_OK;
  if (batch && !queryText(db_, "BEGIN IMMEDIATE", ignored, code)) {
    failure = {isDamage(code), describe(db_, code)};
    return false;
  }
  for (const std::string& key : pending_) {
    if (!writeKey(key, failure)) {
      if (batch) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (batch && !queryText(db_, "COMMIT", ignored, code)) {
    failure = {isDamage(code), describe(db_, code)};
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  pending_.clear();
  return true;
}

bool SqlitePreferenceStore::writeKey(const std::string& key, Failure& failure) {
  const PreferenceValue* value = values_.find(key);
  if (!value) return true;
  sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (const auto* number = std::get_if<std::int32_t>(value)) {
    sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Int));
    sqlite3_bind_int(upsert_, 3, *number);
  } else if (const auto* real = std::get_if<float>(value)) {
    sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Float));
    sqlite3_bind_double(upsert_, 3, *real);
  } else {
    const std::string& text = std::get<std::string>(*value);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::String));
    sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  const int code = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (code == SQLITE_DONE) return true;
  if ((code & 0xff) == SQLITE_TOOBIG) {
    // Retrying could never succeed and would hold every later write back: keep this one in memory only.
    Log::error("preference store: the value of \"" + key +
               "\" is too large to store; kept for this run only");
    return true;
  }
  failure = {isDamage(code), describe(db_, code)};
  return false;
}

void SqlitePreferenceStore::reportOutage(const std::string& reason) {
  if (outageReported_) return;
  outageReported_ = true;
  Log::error("preference store: cannot write " + file_.string() + " (" + reason +
             "); playing on with the values in memory and trying again on the next change");
}

}  // namespace pulp
