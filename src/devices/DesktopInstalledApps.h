#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/InstalledApps.h"

namespace pulp {

/// The installed-app probe on the desktop, where no package manager exists: the packages that count as
/// installed are a configured list of names. On Android the same interface will be answered by a bridge to
/// the package manager's launch-intent query; that bridge is not written yet.
class DesktopInstalledApps final : public InstalledAppProbe {
 public:
  /// The name of the list file in the data folder: one package name a line.
  static constexpr std::string_view kListFile = "installed.txt";

  DesktopInstalledApps() = default;
  explicit DesktopInstalledApps(std::vector<std::string> packages);

  /// The probe the game starts with: `commandLine` when it names any package, otherwise the names in
  /// `dataDir`/installed.txt (none when that file is absent).
  static DesktopInstalledApps configured(const std::vector<std::string>& commandLine,
                                         const std::filesystem::path& dataDir);

  /// Reads package names from `file`, one a line; blank lines and lines starting with '#' are skipped and
  /// white space around a name is dropped. An absent file gives no names; an unreadable one logs one line.
  void loadList(const std::filesystem::path& file);
  /// Makes `package` count as installed.
  void add(std::string_view package);
  /// The packages that count as installed, in name order.
  const std::set<std::string, std::less<>>& packages() const { return packages_; }

  /// Makes every later query fail with `message` (tests of the probe's failure path); "" answers again.
  void failQueriesWith(std::string message) { failure_ = std::move(message); }

  LaunchQuery query(std::string_view package) override;

 private:
  std::set<std::string, std::less<>> packages_;
  std::string failure_;
};

}  // namespace pulp
