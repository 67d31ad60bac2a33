#pragma once
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "platform/App.h"
#include "platform/SceneObject.h"

namespace pulp {

class Scheduler;
class SceneManager;
class PhysicsWorld;
class AudioBackend;
class UrlHandler;

/// State behind the App functions.
struct AppState {
  bool quit = false;
  int targetFrameRate = 60;
  bool neverSleep = false;
  int screenWidth = 540;
  int screenHeight = 960;
  float cameraAspect = 540.0f / 960.0f;
  bool audioListener = true;
  bool backKeyDown = false;
};

/// The engine that is running now, as the platform functions reach it. One at a time per process.
class Runtime {
 public:
  static Runtime* current();

  Scheduler* scheduler = nullptr;
  SceneManager* scenes = nullptr;
  PhysicsWorld* physics = nullptr;
  AudioBackend* audio = nullptr;
  UrlHandler* urls = nullptr;
  AppState app;
  SceneObject selectedControl;
  std::mt19937_64 random{1};
  double time = 0;
  long long frame = 0;
  std::filesystem::path assetDir;

  /// Called by the object store for every object it frees: its tasks and delayed calls end.
  void objectDestroyed(SceneObject object);

 protected:
  static void setCurrent(Runtime* runtime);
};

}  // namespace pulp
