#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace pulp {

/// The player-services platform as the game calls it: the local player's sign-in and score reports to a
/// leaderboard. Used from the main thread; completion callbacks are called on the main thread, once each.
class PlayerServices {
 public:
  /// Receives the outcome of an operation: true on success.
  using Completion = std::function<void(bool success)>;

  virtual ~PlayerServices() = default;
  /// Whether the local player is authenticated now.
  virtual bool isSignedIn() const = 0;
  /// Starts the local player's sign-in; `done` is called once with the outcome, normally in a later frame.
  virtual void authenticate(Completion done) = 0;
  /// Submits `score` to the leaderboard `leaderboardId` (copied); `done` is called once with the outcome,
  /// normally in a later frame.
  virtual void reportScore(std::int64_t score, std::string_view leaderboardId, Completion done) = 0;

  /// Makes `services` the platform in use. Not owned: the caller keeps it alive until it sets another (or
  /// nullptr).
  static void use(PlayerServices* services) { inUse() = services; }
  /// The platform in use; never null. Until use() is called (or after use(nullptr)) an offline platform
  /// answers: never signed in, every operation fails at once.
  static PlayerServices* current() { return inUse() ? inUse() : &offline(); }

 private:
  class Offline;
  static PlayerServices*& inUse() {
    static PlayerServices* services = nullptr;
    return services;
  }
  static PlayerServices& offline();
};

/// The platform used while none is set: no player, no leaderboard.
class PlayerServices::Offline final : public PlayerServices {
 public:
  bool isSignedIn() const override { return false; }
  void authenticate(Completion done) override {
    if (done) done(false);
  }
  void reportScore(std::int64_t, std::string_view, Completion done) override {
    if (done) done(false);
  }
};

inline PlayerServices& PlayerServices::offline() {
  static Offline services;
  return services;
}

}  // namespace pulp
