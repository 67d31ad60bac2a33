/*
 * Keeps a set of names and answers launch queries by exact, case-sensitive lookup in it. Names
 * come from the command line or, failing that, from the list file, and both routes end in add,
 * which trims them and drops blanks, so the set holds no empty or padded name.
 */
#include "devices/DesktopInstalledApps.h"

#include <fstream>

#include "platform/Log.h"

namespace pulp {
namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(kSpace);
  return text.substr(begin, end - begin + 1);
}

}  // namespace

DesktopInstalledApps::DesktopInstalledApps(std::vector<std::string> packages) {
  for (const std::string& package : packages) add(package);
}

DesktopInstalledApps DesktopInstalledApps::configured(const std::vector<std::string>& commandLine,
                                                      const std::filesystem::path& dataDir) {
  DesktopInstalledApps probe(commandLine);
  // The test looks at the set after trimming, so a command line holding only blank entries still
  // falls back to the file.
  if (probe.packages_.empty() && !dataDir.empty()) probe.loadList(dataDir / kListFile);
  return probe;
}

void DesktopInstalledApps::loadList(const std::filesystem::path& file) {
  std::error_code code;
  if (!std::filesystem::exists(file, code)) return;
  std::ifstream in(file);
  if (!in) {
    Log::error("installed apps: cannot read " + file.string());
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view name = trimmed(line);
    // The '#' test runs on the trimmed text, so an indented comment line is skipped too; a '#'
    // further along stays part of the name.
    if (!name.empty() && name.front() != '#') add(name);
  }
}

void DesktopInstalledApps::add(std::string_view package) {
  const std::string_view name = trimmed(package);
  if (!name.empty()) packages_.emplace(name);
}

LaunchQuery DesktopInstalledApps::query(std::string_view package) {
  if (!failure_.empty()) return {false, failure_};
  return {!package.empty() && packages_.contains(package), {}};
}

}  // namespace pulp
