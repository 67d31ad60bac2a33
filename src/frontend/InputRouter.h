#pragma once
#include <cstdint>

union SDL_Event;

namespace pulp {

class Engine;

/// Turns SDL events into the engine's input: mouse and touch into pointer presses in canvas units, Escape
/// and the Android back key into the back key, focus and minimising into the application's pause, and a
/// closed window into quitting. The engine is not owned and must outlive the router.
class InputRouter {
 public:
  /// `windowWidth` x `windowHeight`: the window in the coordinates mouse events use.
  InputRouter(Engine& engine, int windowWidth, int windowHeight);

  void handle(const SDL_Event& event);

  /// The window is minimised: nothing needs drawing.
  bool minimised() const { return minimised_; }
  bool paused() const { return paused_; }

 private:
  void setPaused(bool paused);
  void press(bool down, float windowX, float windowY);

  Engine& engine_;
  int width_;
  int height_;
  bool paused_ = false;
  bool minimised_ = false;
  bool fingerDown_ = false;
  std::int64_t finger_ = 0;  // the one finger that plays; others are ignored until it lifts
};

}  // namespace pulp
