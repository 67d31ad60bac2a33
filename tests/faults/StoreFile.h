#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pulp::test {

/// The answer of `PRAGMA quick_check` on the database file (read-write, so a left-over write-ahead log is
/// taken in as the game would); the error text when it cannot be opened or read.
std::string quickCheck(const std::filesystem::path& file);

/// Files of `folder` that the preference store set aside as damaged ("prefs.db.damaged...").
std::vector<std::string> setAsideFiles(const std::filesystem::path& folder);

}  // namespace pulp::test
