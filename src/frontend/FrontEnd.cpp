#include "frontend/FrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "frontend/FontLocator.h"
#include "frontend/InputRouter.h"
#include "frontend/Renderer.h"
#include "frontend/VideoStart.h"
#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace pulp {
namespace {
constexpr double kTimeTolerance = 1e-9;
// A wake-up that comes this close to a whole step counts as one, so 60 Hz frames do not jitter 0-2-0 steps.
constexpr double kStepSlack = 0.002;
// A stall longer than this (a breakpoint, a slow disk) is not caught up with a burst of steps.
constexpr double kLongestCatchUp = 0.25;

double wallSeconds() {
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}
}  // namespace

bool FrontEnd::displayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

FrontEnd::FrontEnd(Engine& engine, FrontEndOptions options)
    : engine_(engine),
      options_(std::move(options)),
      headless_(options_.headless),
      shots_(options_.screenshotPath, options_.screenshotTimes) {
  if (!headless_ && !displayAvailable()) {
    Log::line("no display: running headless");
    headless_ = true;
  }
  // The events subsystem alone needs no video driver, and turns Ctrl+C into a quit.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) sdlSystems_ |= SDL_INIT_EVENTS;
  if (!headless_) {
    if (startVideoSubsystem()) {
      sdlSystems_ |= SDL_INIT_VIDEO;
      window_ = Window::open(options_.window);
    } else {
      Log::error(std::string("no video: ") + SDL_GetError());
    }
    if (!window_) {
      Log::line("no window: running headless");
      headless_ = true;
    }
  }
  // The game sees the screen in pixels: on a high-DPI display, more of them than window coordinates.
  if (Runtime* r = Runtime::current(); r && window_ && !headless_) {
    SDL_GetRendererOutputSize(window_->renderer(), &r->app.screenWidth, &r->app.screenHeight);
  }
  if (headless_ && shots_.any()) window_ = Window::offscreen(options_.window.width, options_.window.height);
  if (window_) {
    const auto spriteDir =
        options_.spriteDir.empty() ? engine_.config().assetDir / "sprites" : options_.spriteDir;
    renderer_ = std::make_unique<Renderer>(window_->renderer(), spriteDir, findGameFonts());
    if (!headless_) Log::line("renderer: " + window_->rendererName());
  }
  int w = options_.window.width, h = options_.window.height;
  if (window_) window_->size(w, h);
  input_ = std::make_unique<InputRouter>(engine_, w, h);
}

FrontEnd::~FrontEnd() {
  if (screenSaverOff_) SDL_EnableScreenSaver();
  input_.reset();
  renderer_.reset();  // its textures go before the renderer they belong to
  window_.reset();
  if (sdlSystems_) SDL_QuitSubSystem(sdlSystems_);
}

bool FrontEnd::finished() const {
  if (App::quitRequested()) return true;
  if (options_.seconds >= 0) return Clock::time() >= options_.seconds - kTimeTolerance;
  return shots_.any() && shots_.done();
}

void FrontEnd::pumpEvents() {
  if (!(sdlSystems_ & SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    input_->handle(e);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      if (Runtime* r = Runtime::current(); r && window_) {
        SDL_GetRendererOutputSize(window_->renderer(), &r->app.screenWidth, &r->app.screenHeight);
      }
    }
  }
  // The game may ask to keep the display awake (while a video ad plays, say).
  if (!headless_ && App::neverSleep() != screenSaverOff_) {
    screenSaverOff_ = App::neverSleep();
    if (screenSaverOff_) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  }
}

void FrontEnd::drawFrame(bool present) {
  renderer_->drawScene();
  ++framesDrawn_;
  if (present) window_->present();
}

bool FrontEnd::takeDueShots() {
  const double now = Clock::time();
  if (!shots_.due(now)) return true;
  SDL_Surface* frame = nullptr;
  if (renderer_) {
    drawFrame(false);
    frame = window_->capture();
  }
  const bool ok = shots_.save(frame, now);
  if (frame) SDL_FreeSurface(frame);
  if (!headless_ && window_) window_->present();
  return ok;
}

void FrontEnd::sleepUntil(double deadline) {
  const double remaining = deadline - wallSeconds();
  if (remaining >= 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000));
}

int FrontEnd::run() {
  if (!takeDueShots()) shotFailed_ = true;  // a shot at 0 s: the scene as it loaded
  double last = wallSeconds();
  double nextFrame = last;
  double owed = 0;  // game time the wall clock is ahead by, in real-time runs
  long steps = 0;
  while (!finished()) {
    pumpEvents();
    if (App::quitRequested()) break;
    int due = 1;
    if (!options_.fast) {
      const double now = wallSeconds();
      owed += std::min(now - last, kLongestCatchUp);
      last = now;
      due = static_cast<int>((owed + kStepSlack) / Clock::kStep);
      owed -= due * Clock::kStep;
    }
    for (int i = 0; i < due && !finished(); ++i) {
      engine_.step();
      ++steps;
      if (!takeDueShots()) shotFailed_ = true;
      if (afterStep_) afterStep_();
    }
    const bool draw = renderer_ && !headless_ && !input_->minimised() &&
                      (options_.fast ? steps % std::max(1, options_.fastDrawEvery) == 0 : due > 0);
    if (draw) drawFrame(true);
    if (!options_.fast) {
      const int fps = App::targetFrameRate() > 0 ? App::targetFrameRate() : 60;
      nextFrame += 1.0 / fps;
      const double now = wallSeconds();
      if (nextFrame < now - kLongestCatchUp) nextFrame = now;
      sleepUntil(nextFrame);
    }
  }
  return shotFailed_ ? 1 : 0;
}

}  // namespace pulp
