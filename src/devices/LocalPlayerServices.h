#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PlayerServices.h"

namespace pulp {

/// How the desktop player services behave; every field carries its default.
struct LocalPlayerServicesConfig {
  /// Folder of "leaderboard.json" (the user data folder, where the preference store lives too).
  std::filesystem::path dataDir;
  /// Game-clock seconds from a sign-in request to its outcome.
  double signInDelaySeconds = 0.5;
  /// Game-clock seconds from a score report to its outcome.
  double reportDelaySeconds = 0.1;
  /// Sign-in requests fail (the player stays signed out).
  bool failSignIn = false;
  /// Score reports fail (nothing is written).
  bool failReports = false;
};

/// The player-services platform on the desktop: one local player who signs in after a short delay on the
/// game clock, and a leaderboard kept in dataDir/leaderboard.json (the best score per leaderboard id, written
/// to a temporary file and renamed over the old one, so a crash leaves either the old or the new file).
/// Outcomes arrive on the main thread, from a persistent scene object of the running engine; with no engine
/// running they arrive at once.
class LocalPlayerServices final : public PlayerServices {
 public:
  explicit LocalPlayerServices(LocalPlayerServicesConfig config);
  ~LocalPlayerServices() override;
  LocalPlayerServices(const LocalPlayerServices&) = delete;
  LocalPlayerServices& operator=(const LocalPlayerServices&) = delete;

  bool isSignedIn() const override;
  void authenticate(Completion done) override;
  void reportScore(std::int64_t score, std::string_view leaderboardId, Completion done) override;

  /// Makes later sign-in requests fail (true) or succeed (false).
  void setFailSignIn(bool fail);
  /// Makes later score reports fail (true) or succeed (false).
  void setFailReports(bool fail);
  /// Signs the local player out at once.
  void signOut();

  /// The best score kept for `leaderboardId`, or nullopt when none was reported.
  std::optional<std::int64_t> bestScore(std::string_view leaderboardId) const;
  /// How many sign-in requests and score reports were made so far; tests read them.
  int signInRequests() const;
  int scoreReports() const;
  /// dataDir/leaderboard.json.
  std::filesystem::path file() const;

 private:
  struct State;
  // Runs `deliver` after `seconds` of game time on the main thread.
  void after(double seconds, std::function<void()> deliver);
  std::shared_ptr<State> state_;
};

/// Makes the desktop player services; the caller owns them and hands them to PlayerServices::use().
std::unique_ptr<LocalPlayerServices> makeLocalPlayerServices(LocalPlayerServicesConfig config);

}  // namespace pulp
