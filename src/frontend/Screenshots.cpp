/*
 * Keeps a sorted queue of game times and writes the current frame as a PNG once each is reached.
 * The caller asks due() with the game time and then hands the frame to save(), which moves the
 * queue's index forward.
 */
#include "frontend/Screenshots.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <sstream>

#include "platform/Log.h"

namespace pulp {
namespace {
// A shot at t is taken on the first frame whose game time reaches t; frame times are sums of 1/60.
constexpr double kTolerance = 1e-6;
}  // namespace

Screenshots::Screenshots(std::filesystem::path path, std::vector<double> times)
    : path_(std::move(path)), times_(std::move(times)) {
  std::sort(times_.begin(), times_.end());
  // Only neighbours are compared, so this needs the sort: 3, 1, 3 becomes 1, 3.
  times_.erase(std::unique(times_.begin(), times_.end()), times_.end());
}

bool Screenshots::due(double now) const {
  return !done() && times_[next_] <= now + kTolerance;
}

std::filesystem::path Screenshots::fileFor(double time) const {
  if (times_.size() <= 1) return path_;
  std::ostringstream suffix;
  suffix << '-' << time << 's';
  std::filesystem::path file = path_;
  const std::string extension = path_.has_extension() ? path_.extension().string() : ".png";
  file.replace_filename(path_.stem().string() + suffix.str() + extension);
  return file;
}

bool Screenshots::save(SDL_Surface* frame, double now) {
  bool ok = true;
  // One frame can serve several times: at 2.0, pending shots for 1.5 and 2 are both written. The
  // index advances before writing, so a failed shot is not retried.
  while (due(now)) {
    const std::filesystem::path file = fileFor(times_[next_++]);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!frame || IMG_SavePNG(frame, file.c_str()) != 0) {
      Log::error("screenshot not written: " + file.string() +
                 (frame ? std::string(": ") + IMG_GetError() : ""));
      ok = false;
    } else {
      Log::line("screenshot: " + file.string());
    }
  }
  return ok;
}

}  // namespace pulp
