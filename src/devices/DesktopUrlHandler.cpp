/*
 * Logs and records each address it is asked to open, checks it against a fixed list of schemes,
 * and may start a desktop program for a web page. Started processes are kept by pid until they are
 * reaped, which happens without blocking on later opens and in the destructor.
 */
#include "devices/DesktopUrlHandler.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstring>

#include "platform/Log.h"

extern char** environ;

namespace pulp {
namespace {
constexpr std::array<std::string_view, 5> kSchemes{"market://", "samsungapps://", "itms-apps://", "amzn://",
                                                   "https://"};

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only `s` is folded, so `prefix` must be lower case. The cast keeps tolower defined for bytes
    // above 127.
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// One log line, whatever the address holds.
std::string printable(std::string_view url) {
  std::string out(url);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return out;
}
}  // namespace

DesktopUrlHandler::DesktopUrlHandler(bool openLinks, std::string program)
    : openLinks_(openLinks), program_(std::move(program)) {}

DesktopUrlHandler::~DesktopUrlHandler() {
  reapFinished();  // never waits: a browser still starting is left to finish on its own
}

bool DesktopUrlHandler::accepts(std::string_view url) {
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  for (std::string_view scheme : kSchemes) {
    if (startsWithNoCase(url, scheme)) return url.size() > scheme.size();
  }
  return false;
}

bool DesktopUrlHandler::open(std::string_view url) {
  addresses_.emplace_back(url);
  Log::line("open url: " + printable(url));
  if (!accepts(url)) {
    Log::line("open url refused: " + printable(url));
    return false;
  }
  reapFinished();
  // True means accepted, not opened: a store link, or a page while links are off, ends here.
  if (!openLinks_ || !startsWithNoCase(url, "https://")) return true;
  // argv wants writable char pointers, so the address gets its own terminated copy.
  std::string address(url);
  char* argv[] = {program_.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::error("could not start " + program_ + ": " + std::strerror(error));
    return true;
  }
  children_.push_back(pid);
  launched_.push_back(std::move(address));
  return true;
}

void DesktopUrlHandler::reapFinished() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // With WNOHANG, 0 means still running. A pid (ended) or -1 (nothing to wait for) drops the
    // entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void DesktopUrlHandler::waitForLaunched() {
  for (pid_t pid : children_) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  children_.clear();
}

}  // namespace pulp
