#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/MemoryPreferenceStore.h"
#include "platform/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pulp {

/// The preference store of the game: every value is read from memory, and every write is committed to
/// `prefs.db` (SQLite, WAL, synchronous=FULL) before it returns, so a killed process loses no finished write.
/// A damaged database is moved aside with one log line and the store starts empty. When the folder cannot be
/// written (read-only, full disk) the game plays on with the values in memory, one log line tells it, and
/// every later change tries again to write what is still unwritten.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Opens (creating the folder and file as needed) and loads every value. Never null: on failure the store
  /// works from memory and keeps trying to write.
  static std::unique_ptr<SqlitePreferenceStore> open(const std::filesystem::path& dataDir);
  /// $XDG_DATA_HOME/pulp-parade, else ~/.local/share/pulp-parade.
  static std::filesystem::path defaultDataDir();

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool hasKey(std::string_view key) const override { return values_.hasKey(key); }
  std::int32_t getInt(std::string_view key) const override { return values_.getInt(key); }
  void setInt(std::string_view key, std::int32_t value) override;
  float getFloat(std::string_view key) const override { return values_.getFloat(key); }
  void setFloat(std::string_view key, float value) override;
  std::string getString(std::string_view key) const override { return values_.getString(key); }
  void setString(std::string_view key, std::string_view value) override;
  /// Writes are durable already; this only retries what an outage left unwritten.
  void save() override;

  /// How many changed keys are held in memory only, waiting for the folder to become writable.
  std::size_t pendingWrites() const { return pending_.size(); }
  /// The database file: dataDir/prefs.db.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Failure;
  enum class Connect { LoadValues, WriteOnly };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };

  explicit SqlitePreferenceStore(std::filesystem::path dataDir);
  bool connect(Connect mode);
  bool openDatabase(Failure& failure);
  bool loadValues(sqlite3* db, Failure& failure);
  void loadReadOnly();
  bool replaceDamaged(const std::string& reason);
  std::filesystem::path setAside(std::string& error) const;
  // keepFiles: no checkpoint and no clean-up of -wal and -shm on close, for a file about to be set aside.
  void closeDatabase(bool keepFiles = false);
  void changed(std::string_view key);
  void flushPending();
  bool writePending(Failure& failure);
  bool writeKey(const std::string& key, Failure& failure);
  void reportOutage(const std::string& reason);

  std::filesystem::path dataDir_;
  std::filesystem::path file_;
  MemoryPreferenceStore values_;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> pending_;
  bool outageReported_ = false;  // one log line per outage, not one per failed write
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace pulp
