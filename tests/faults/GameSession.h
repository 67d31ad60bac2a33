#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/AutoPlayer.h"
#include "game/GameSetup.h"

namespace pulp::test {

/// The whole game in this process (GameSetup on the real scenes, headless, on the game clock) with the bot
/// playing it and every log line kept. The class-wide game state is put back to its start values before and
/// after, so sessions can follow each other in one test binary.
class GameSession {
 public:
  /// `options` gets headless and fast set; `bot` says how many levels to play.
  GameSession(GameOptions options, AutoPlayConfig bot);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// Runs before each frame, after the bot's turn; for tests that reach into a scene as it loads.
  std::function<void()> beforeStep;

  /// Starts the game (false when the first scene does not load), then plays frame by frame until `stop`
  /// answers true, the bot ends (done or given up) or `frameLimit` frames have run. True when `stop` ended
  /// it (or, with no `stop`, when the bot finished without giving up).
  bool play(long long frameLimit, const std::function<bool()>& stop = {});

  GameSetup& setup() { return *setup_; }
  AutoPlayer& bot() { return *bot_; }
  /// Levels finished so far (the bot's count).
  int levelsDone() const;
  /// Log lines so far, in order; errors carry an "error: " prefix as on stderr.
  const std::vector<std::string>& lines() const { return lines_; }
  /// Lines that hold `part`.
  std::vector<std::string> holding(std::string_view part) const;
  /// Every line, for failure messages.
  std::string transcript() const;

  /// Puts the game's class-wide state back to its start values.
  static void resetClassWideState();

 private:
  std::vector<std::string> lines_;
  std::unique_ptr<GameSetup> setup_;
  std::unique_ptr<AutoPlayer> bot_;
  bool started_ = false;
};

}  // namespace pulp::test
