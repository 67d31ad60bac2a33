#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pulp::test {

/// How a run of the game binary went.
struct GameProcessResult {
  /// Every complete line the process wrote to stdout or stderr, in order.
  std::vector<std::string> lines;
  /// Exited by itself, with this code.
  bool exited = false;
  int exitCode = -1;
  /// Ended by a signal (our SIGKILL included), with this number.
  int signal = 0;
  /// We sent the SIGKILL: at the moment asked for, or because the run went over its time limit.
  bool killed = false;
  bool overTimeLimit = false;

  /// Lines that hold `part`.
  std::vector<std::string> holding(std::string_view part) const;
  /// Everything the process wrote, for failure messages.
  std::string transcript() const;
};

/// A run of the real game binary in a child process, its output read through a pipe as it comes.
struct GameProcessRun {
  /// Command-line arguments after the program name.
  std::vector<std::string> args;
  /// SIGKILL this long after the start (a player's power cut); empty: let it end by itself.
  std::optional<std::chrono::microseconds> killAfter;
  /// A run still going after this long is killed and marked overTimeLimit.
  std::chrono::milliseconds timeLimit{20000};
  /// A file-size limit in bytes for the child (a full disk); SIGXFSZ is ignored so writes fail with EFBIG.
  std::optional<std::uint64_t> fileSizeLimit;
  /// Runs the child as this user and group (a root runner plays a player who may not write everywhere).
  std::optional<std::pair<unsigned, unsigned>> runAs;
};

/// Starts the game binary built with this suite (PULP_GAME_BINARY), waits for it as `run` says and reaps it.
GameProcessResult runGameProcess(const GameProcessRun& run);

/// The binary this suite runs.
const char* gameBinary();

}  // namespace pulp::test
