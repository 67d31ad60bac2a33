#pragma once
#include <filesystem>
#include <vector>

struct SDL_Surface;

namespace pulp {

/// The screenshots asked for on the command line: one PNG of what the player sees at each of the given game
/// times. With several times, each file name gets its time before the extension ("shot-1.5s.png").
class Screenshots {
 public:
  Screenshots() = default;
  /// `times` in game seconds, any order; duplicates are taken once.
  Screenshots(std::filesystem::path path, std::vector<double> times);

  bool any() const { return !times_.empty(); }
  /// Every shot has been taken.
  bool done() const { return next_ >= times_.size(); }
  /// The next shot is due at game time `now` (seconds).
  bool due(double now) const;
  /// Writes `frame` as every shot due at `now`; false (with one log line) when a file cannot be written.
  bool save(SDL_Surface* frame, double now);

  /// The file a shot at `time` goes to.
  std::filesystem::path fileFor(double time) const;

 private:
  std::filesystem::path path_;
  std::vector<double> times_;
  std::size_t next_ = 0;
};

}  // namespace pulp
