/*
 * Gives free functions over the settings and input flags in the current Runtime's AppState.
 * Without a current Runtime the setters do nothing and the getters answer fixed defaults, such as
 * a 540 by 960 screen, so callers need no check of their own. Opening a URL goes to the Runtime's
 * handler, or to the log when there is none.
 */
#include "platform/App.h"

#include "engine/AudioBackend.h"
#include "engine/Runtime.h"
#include "platform/Log.h"
#include "platform/UrlHandler.h"

namespace pulp::App {
namespace {
AppState* state() {
  Runtime* r = Runtime::current();
  return r ? &r->app : nullptr;
}
}  // namespace

void quit() {
  if (auto* s = state()) s->quit = true;
}
bool quitRequested() {
  return state() && state()->quit;
}
void setTargetFrameRate(int fps) {
  if (auto* s = state()) s->targetFrameRate = fps;
}
int targetFrameRate() {
  return state() ? state()->targetFrameRate : 60;
}
void setNeverSleep(bool never) {
  if (auto* s = state()) s->neverSleep = never;
}
bool neverSleep() {
  return state() && state()->neverSleep;
}
int screenWidth() {
  return state() ? state()->screenWidth : 540;
}
int screenHeight() {
  return state() ? state()->screenHeight : 960;
}
Orientation orientation() {
  // A square screen counts as portrait.
  return screenWidth() > screenHeight() ? Orientation::Landscape : Orientation::Portrait;
}
void setCameraAspect(float aspect) {
  if (auto* s = state()) s->cameraAspect = aspect;
}
float cameraAspect() {
  return state() ? state()->cameraAspect : 0.5625f;
}
void setAudioListenerEnabled(bool enabled) {
  // The flag is kept as well as passed on, so audioListenerEnabled gives the right answer in a run
  // without an audio back end.
  if (auto* s = state()) s->audioListener = enabled;
  if (Runtime* r = Runtime::current(); r && r->audio) r->audio->setListenerEnabled(enabled);
}
bool audioListenerEnabled() {
  return !state() || state()->audioListener;
}
bool backKeyDown() {
  return state() && state()->backKeyDown;
}
void openUrl(std::string_view url) {
  Runtime* r = Runtime::current();
  if (r && r->urls) {
    r->urls->open(url);
  } else {
    Log::line("open url (no handler): " + std::string(url));
  }
}

}  // namespace pulp::App
