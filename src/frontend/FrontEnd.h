#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/Screenshots.h"
#include "frontend/Window.h"

namespace pulp {

class Engine;
class InputRouter;
class Renderer;

/// How the game runs on the desktop; every field carries its default.
struct FrontEndOptions {
  /// No window. Also taken when there is no display to open one on.
  bool headless = false;
  /// Run as fast as the CPU allows: no sleeping, and drawing only every `fastDrawEvery`-th frame (never
  /// headless, except for screenshots).
  bool fast = false;
  int fastDrawEvery = 10;
  /// Game seconds to run before ending; negative runs until the game quits (or the last screenshot).
  double seconds = -1;
  /// Screenshots: a PNG of the frame at each game time (seconds).
  std::filesystem::path screenshotPath;
  std::vector<double> screenshotTimes;
  /// The window (or, headless, the screenshot size).
  WindowOptions window;
  /// Sprite assets; empty: the engine's asset folder's sprites/.
  std::filesystem::path spriteDir;
};

/// The desktop front-end: SDL's window and events, the renderer, and the main loop that steps the engine in
/// fixed frames of 1/60 s of game time. In real time it paces itself to the game's target frame rate;
/// `fast` runs flat out. The engine is not owned, is started already, and must outlive the front-end.
class FrontEnd {
 public:
  /// Whether a window could open: an X11 or Wayland display is named in the environment.
  static bool displayAvailable();

  FrontEnd(Engine& engine, FrontEndOptions options);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  /// Runs until the time is up, the last screenshot is written (when no time was given) or the game quits.
  /// Returns the exit code: 0, or 1 when a screenshot could not be written.
  int run();
  /// Called after every engine step (a driver such as a bot hooks in here).
  void setAfterStep(std::function<void()> afterStep) { afterStep_ = std::move(afterStep); }

  /// Whether it runs without a window (asked for, or no display).
  bool headless() const { return headless_; }
  /// The window or offscreen surface frames go to; null when headless without screenshots.
  Window* window() const { return window_.get(); }
  Renderer* renderer() const { return renderer_.get(); }
  /// Frames drawn so far.
  long framesDrawn() const { return framesDrawn_; }

 private:
  bool finished() const;
  void pumpEvents();
  void drawFrame(bool present);
  bool takeDueShots();
  void sleepUntil(double seconds);

  Engine& engine_;
  FrontEndOptions options_;
  bool headless_;
  std::uint32_t sdlSystems_ = 0;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<InputRouter> input_;
  Screenshots shots_;
  std::function<void()> afterStep_;
  long framesDrawn_ = 0;
  bool shotFailed_ = false;
  bool screenSaverOff_ = false;
};

}  // namespace pulp
