#include "devices/LocalPlayerServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "platform/Component.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace pulp {
namespace {

constexpr const char* kFileName = "leaderboard.json";
constexpr const char* kObjectName = "LocalPlayerServices";

// The leaderboard file: {"leaderboards": {"<id>": {"best": <score>, "reports": <count>}}}.
struct Board {
  std::int64_t best = 0;
  std::int64_t reports = 0;
};
using Boards = std::map<std::string, Board, std::less<>>;

Boards readBoards(const fs::path& file) {
  Boards boards;
  std::error_code ec;
  if (!fs::exists(file, ec)) return boards;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    const auto doc = nlohmann::json::parse(text.str());
    for (const auto& [id, entry] : doc.at("leaderboards").items()) {
      boards[id] = Board{entry.at("best").get<std::int64_t>(), entry.value("reports", std::int64_t{0})};
    }
  } catch (const nlohmann::json::exception& e) {
    Log::error(file.string() + ": unreadable leaderboard, starting empty (" + e.what() + ")");
    boards.clear();
  }
  return boards;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the whole file next to its place, syncs it, then renames it over the old one: a reader (or a crash)
// sees either the old file or the new one, never half of one.
bool writeBoards(const fs::path& file, const Boards& boards) {
  nlohmann::json doc;
  doc["leaderboards"] = nlohmann::json::object();
  for (const auto& [id, board] : boards) {
    doc["leaderboards"][id] = {{"best", board.best}, {"reports", board.reports}};
  }
  const std::string text = doc.dump(2) + "\n";
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const fs::path temp = file.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) {
    Log::error(file.string() + ": leaderboard not written (" + std::strerror(errno ? errno : savedErrno) +
               ")");
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself lives in the folder: sync it too so the new name survives a power cut.
  if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

struct LocalPlayerServices::State {
  LocalPlayerServicesConfig config;
  bool signedIn = false;
  bool signingIn = false;
  std::vector<Completion> signInWaiters;
  int signInRequests = 0;
  int scoreReports = 0;
  Boards boards;
  bool boardsRead = false;
  SceneObject clock;  // the persistent object whose tasks deliver outcomes on the game clock

  fs::path file() const { return config.dataDir / kFileName; }
  Boards& loadedBoards() {
    if (!boardsRead) {
      boards = readBoards(file());
      boardsRead = true;
    }
    return boards;
  }
};

namespace {

Task deliverLater(double seconds, std::function<void()> deliver) {
  co_await waitSeconds(seconds);
  deliver();
}

}  // namespace

// With no engine running the outcome comes at once. It is dropped when the engine stops first: there is no
// main thread left to tell.
void LocalPlayerServices::after(double seconds, std::function<void()> deliver) {
  if (!Runtime::current()) {
    deliver();
    return;
  }
  State& s = *state_;
  if (!s.clock) {
    s.clock = createObject(kObjectName);
    s.clock.markPersistent();
  }
  Component::startTaskOwnedBy(s.clock, deliverLater(seconds, std::move(deliver)));
}

LocalPlayerServices::LocalPlayerServices(LocalPlayerServicesConfig config)
    : state_(std::make_shared<State>()) {
  state_->config = std::move(config);
}

LocalPlayerServices::~LocalPlayerServices() {
  // Outcomes still on their way find no services any more (they hold a weak reference) and are dropped.
  if (state_->clock) state_->clock.destroy();
}

bool LocalPlayerServices::isSignedIn() const {
  return state_->signedIn;
}

void LocalPlayerServices::authenticate(Completion done) {
  State& s = *state_;
  ++s.signInRequests;
  if (s.signedIn) {
    after(0, [done = std::move(done)] {
      if (done) done(true);
    });
    return;
  }
  s.signInWaiters.push_back(std::move(done));
  if (s.signingIn) return;  // one sign-in at a time; every waiter hears its outcome
  s.signingIn = true;
  std::weak_ptr<State> weak = state_;
  after(s.config.signInDelaySeconds, [weak] {
    auto locked = weak.lock();
    if (!locked) return;
    locked->signingIn = false;
    locked->signedIn = !locked->config.failSignIn;
    const bool ok = locked->signedIn;
    auto waiters = std::move(locked->signInWaiters);
    locked->signInWaiters.clear();
    for (auto& waiter : waiters) {
      if (waiter) waiter(ok);
    }
  });
}

void LocalPlayerServices::reportScore(std::int64_t score, std::string_view leaderboardId, Completion done) {
  State& s = *state_;
  ++s.scoreReports;
  std::weak_ptr<State> weak = state_;
  after(s.config.reportDelaySeconds, [weak, score, id = std::string(leaderboardId), done = std::move(done)] {
    auto locked = weak.lock();
    if (!locked) return;
    bool ok = locked->signedIn && !locked->config.failReports && !id.empty();
    if (ok) {
      Boards updated = locked->loadedBoards();
      Board& board = updated[id];
      if (board.reports == 0 || score > board.best) board.best = score;
      ++board.reports;
      ok = writeBoards(locked->file(), updated);
      if (ok) locked->boards = std::move(updated);
    }
    if (done) done(ok);
  });
}

void LocalPlayerServices::setFailSignIn(bool fail) {
  state_->config.failSignIn = fail;
}

void LocalPlayerServices::setFailReports(bool fail) {
  state_->config.failReports = fail;
}

void LocalPlayerServices::signOut() {
  state_->signedIn = false;
}

std::optional<std::int64_t> LocalPlayerServices::bestScore(std::string_view leaderboardId) const {
  const Boards& boards = state_->loadedBoards();
  auto it = boards.find(leaderboardId);
  if (it == boards.end()) return std::nullopt;
  return it->second.best;
}

int LocalPlayerServices::signInRequests() const {
  return state_->signInRequests;
}

int LocalPlayerServices::scoreReports() const {
  return state_->scoreReports;
}

fs::path LocalPlayerServices::file() const {
  return state_->file();
}

std::unique_ptr<LocalPlayerServices> makeLocalPlayerServices(LocalPlayerServicesConfig config) {
  return std::make_unique<LocalPlayerServices>(std::move(config));
}

}  // namespace pulp
