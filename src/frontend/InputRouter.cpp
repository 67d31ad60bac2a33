/*
 * Translates SDL events into calls on the engine and the application. Window events keep the size
 * and the pause state current, and pointer events rely on that size to convert window coordinates
 * into canvas points. Mouse and touch share one press path, while pausing goes through a single
 * setter that drops repeats.
 */
#include "frontend/InputRouter.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "platform/App.h"

namespace pulp {

InputRouter::InputRouter(Engine& engine, int windowWidth, int windowHeight)
    : engine_(engine), width_(windowWidth), height_(windowHeight) {}

void InputRouter::setPaused(bool paused) {
  if (paused == paused_) return;  // focus and minimise events come in pairs; the game hears one change
  paused_ = paused;
  engine_.applicationPause(paused);
}

void InputRouter::press(bool down, float x, float y) {
  const Vec2 point = Engine::windowToCanvas({x, y}, width_, height_);
  if (down) {
    engine_.pointerDown(point);
  } else {
    engine_.pointerUp(point);
  }
}

void InputRouter::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      App::quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      setPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          App::quit();
          break;
        // Later presses are mapped with this size, so a stale one would land them on the wrong
        // canvas point.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          width_ = e.window.data1;
          height_ = e.window.data2;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          setPaused(true);
          break;
        // Losing focus only pauses, while minimising also sets the flag that tells the caller
        // drawing is pointless.
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          setPaused(true);
          break;
        // Either event ends both states, whichever arrives first; the second then changes nothing.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          minimised_ = false;
          setPaused(false);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events too; their mouse copies would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      press(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_FINGERDOWN:
      // A second finger is dropped while the first is down, and its later release is dropped too
      // because its id does not match.
      if (fingerDown_) break;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window, so 0.5 across a window 540 wide
      // becomes 270, the same units as mouse events.
      press(true, e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
      break;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      fingerDown_ = false;
      press(false, e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
      break;
    case SDL_KEYDOWN:
      // Holding the key down makes the system send repeats; only the initial press counts as a
      // back press.
      if (e.key.repeat) break;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        engine_.pressBack();
      }
      break;
    default:
      break;
  }
}

}  // namespace pulp
