#pragma once
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UrlHandler.h"

namespace pulp {

/// The desktop's URL handler. Every address the game opens is logged ("open url: ...") and kept in order.
/// Only store links ("market://", "samsungapps://", "itms-apps://", "amzn://") and web pages ("https://")
/// are accepted; anything else is refused. An accepted web page is handed to the desktop (`program`, by
/// default xdg-open, started directly with the address as its one argument, never through a shell) only
/// when the player asked for it (`openLinks`); store links have nothing to open them on a desktop.
class DesktopUrlHandler final : public UrlHandler {
 public:
  explicit DesktopUrlHandler(bool openLinks = false, std::string program = "xdg-open");
  ~DesktopUrlHandler() override;
  DesktopUrlHandler(const DesktopUrlHandler&) = delete;
  DesktopUrlHandler& operator=(const DesktopUrlHandler&) = delete;

  /// True when the address is accepted; false (logged) when it is refused.
  bool open(std::string_view url) override;

  /// Whether an address passes: one of the accepted schemes (any letter case), something after it, and no
  /// spaces or control characters.
  static bool accepts(std::string_view url);
  /// Every address asked for, accepted or not, in order.
  const std::vector<std::string>& addresses() const { return addresses_; }
  /// The addresses handed to the desktop program.
  const std::vector<std::string>& launched() const { return launched_; }
  /// Waits for every desktop program started so far to end (tests).
  void waitForLaunched();

 private:
  void reapFinished();

  bool openLinks_;
  std::string program_;
  std::vector<std::string> addresses_;
  std::vector<std::string> launched_;
  std::vector<pid_t> children_;
};

}  // namespace pulp
