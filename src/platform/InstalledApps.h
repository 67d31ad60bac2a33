#pragma once
#include <string>
#include <string_view>

namespace pulp {

/// What one installed-app query answered.
struct LaunchQuery {
  /// True when the device can launch the package (it has a launch entry); false otherwise.
  bool launchable = false;
  /// Why the query could not be answered, one short line; empty when it was answered.
  std::string error;
};

/// The device's installed-app probe: asks the platform whether a package can be launched. Only a package with
/// a launch entry counts: one installed without a launchable activity does not. On the desktop a configured
/// list answers (devices/DesktopInstalledApps.h); an Android bridge that asks the package manager for a
/// launch intent is for later. Used from the main thread only; a query may block until the platform answers.
class InstalledAppProbe {
 public:
  virtual ~InstalledAppProbe() = default;
  /// Asks whether `package` (an Android package name, "com.pulpparade.rocketroad") can be launched; an
  /// empty or unknown name is not launchable. Never throws: a failure comes back in `error`.
  virtual LaunchQuery query(std::string_view package) = 0;
};

/// The probe in use, set once at start-up by the composition root (or by a test).
namespace InstalledApps {
namespace detail {
/// Storage of the probe in use; reach it through use() and current().
inline InstalledAppProbe*& slot() {
  static InstalledAppProbe* probe = nullptr;
  return probe;
}
}  // namespace detail

/// Makes `probe` the one in use (nullptr: none). Not owned: the caller keeps it alive until it sets another.
inline void use(InstalledAppProbe* probe) {
  detail::slot() = probe;
}
/// The probe in use, or nullptr when none is set.
inline InstalledAppProbe* current() {
  return detail::slot();
}
/// Asks the probe in use; without one the query fails with the error "no installed-app probe".
inline LaunchQuery query(std::string_view package) {
  InstalledAppProbe* probe = current();
  if (!probe) return {false, "no installed-app probe"};
  return probe->query(package);
}
}  // namespace InstalledApps

}  // namespace pulp
