/*
 * Inspects a preference database from outside the store: one function asks SQLite whether the file
 * is sound, the other lists the copies put aside in a folder.
 */
#include "faults/StoreFile.h"

#include <sqlite3.h>

namespace pulp::test {

std::string quickCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string answer;
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // The failed handle still holds the error text, so the text is read before the close.
    answer = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return answer;
  }
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
  if (code == SQLITE_OK) code = sqlite3_step(statement);
  if (code == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    answer = text ? text : "";
  } else {
    answer = std::string("cannot read: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  sqlite3_close_v2(db);
  return answer;
}

std::vector<std::string> setAsideFiles(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  // An unreadable folder gives an empty list; an error midway keeps the names found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find(".damaged") != std::string::npos) found.push_back(name);
  }
  return found;
}

}  // namespace pulp::test
