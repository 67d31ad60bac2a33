#include "faults/GameProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pulp::test {
namespace {

using Clock = std::chrono::steady_clock;

// Splits what arrived into complete lines; a last line without its newline stays in `pending`.
void takeLines(std::string& pending, std::vector<std::string>& lines) {
  std::size_t start = 0;
  for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.emplace_back(pending, start, end - start);
  }
  pending.erase(0, start);
}

// Reads whatever the pipe holds, waiting at most until `until`. False once the pipe is closed.
bool pump(int fd, Clock::time_point until, std::string& pending, std::vector<std::string>& lines) {
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd watch{fd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left > 0 ? left : 0));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;  // the moment has come with the pipe still open
    char buffer[8192];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(got));
    takeLines(pending, lines);
    if (Clock::now() >= until) return true;  // a child that never stops writing is still cut off on time
  }
}

}  // namespace

std::vector<std::string> GameProcessResult::holding(std::string_view part) const {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

std::string GameProcessResult::transcript() const {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

const char* gameBinary() {
  return PULP_GAME_BINARY;
}

GameProcessResult runGameProcess(const GameProcessRun& run) {
  GameProcessResult result;
  // Everything the child needs is made before the fork: between fork and exec it only makes system calls.
  std::vector<std::string> words{gameBinary()};
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A whole game run holds memory in the display and audio libraries until exit: under the address
  // sanitizer the child runs without leak detection (the unit tests keep it), else its exit code would tell
  // of those and not of the game.
  std::vector<std::string> environment;
  bool sanitizerOptions = false;
  for (char** entry = environ; *entry; ++entry) {
    std::string variable = *entry;
    if (variable.starts_with("ASAN_OPTIONS=")) {
      variable += ":detect_leaks=0";
      sanitizerOptions = true;
    }
    environment.push_back(std::move(variable));
  }
  if (!sanitizerOptions) environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  rlimit fileSize{};
  getrlimit(RLIMIT_FSIZE, &fileSize);
  if (run.fileSizeLimit) fileSize.rlim_cur = static_cast<rlim_t>(*run.fileSizeLimit);

  int output[2];
  if (::pipe2(output, O_CLOEXEC) != 0) {
    result.lines.push_back("cannot make a pipe");
    return result;
  }
  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::dup2(output[1], STDERR_FILENO);
    if (run.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
      if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ::_exit(126);
    }
    if (run.runAs && (::setgroups(0, nullptr) != 0 || ::setgid(run.runAs->second) != 0 ||
                      ::setuid(run.runAs->first) != 0)) {
      ::_exit(125);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(output[1]);
  if (child < 0) {
    ::close(output[0]);
    result.lines.push_back("cannot fork");
    return result;
  }

  std::string pending;
  const auto limit = started + run.timeLimit;
  bool open = true;
  if (run.killAfter) {
    const auto moment = std::min(limit, started + *run.killAfter);
    open = pump(output[0], moment, pending, result.lines);
    if (open) {
      ::kill(child, SIGKILL);
      result.killed = true;
    }
  }
  if (open) open = pump(output[0], limit, pending, result.lines);
  if (open) {  // still writing at the time limit
    ::kill(child, SIGKILL);
    result.killed = true;
    result.overTimeLimit = true;
    pump(output[0], Clock::now() + std::chrono::seconds(5), pending, result.lines);
  }
  ::close(output[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace pulp::test
