#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "platform/Math.h"

namespace pulp {

class Scheduler;
class WebDownloads;
class PreferenceStore;

/// How an engine is made; every field carries its default.
struct EngineConfig {
  /// The asset folder: scenes/, sprites/, sounds/, animations/.
  std::filesystem::path assetDir = PULP_ASSET_DIR;
  /// The build list; empty reads assetDir/scenes/build.json.
  std::vector<SceneEntry> scenes;
  /// Seed of the one random source.
  std::uint64_t seed = 1;
  /// Screen size in pixels as the game sees it.
  int screenWidth = 540;
  int screenHeight = 960;
  /// Gravity in canvas px per second squared (y up).
  Vec2 gravity{0, -980};
  /// Run physics (off for engines that only test scenes without bodies; on costs nothing without bodies).
  bool physics = true;
};

/// Our engine: the scene tree, the scheduler, the scene manager, physics and the frame loop. One engine runs
/// at a time in a process; the platform functions (Scenes::, App::, Clock::, Random::...) reach it.
/// The services it does not own (preference store, downloads, audio, URL handler, ads...) are set with their
/// own use() functions or the setters below, and outlive it.
class Engine : public Runtime {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void setAudio(AudioBackend* backend) { audio = backend; }
  void setUrlHandler(UrlHandler* handler) { urls = handler; }
  void setDownloads(WebDownloads* downloads);

  /// Loads the scene at build index 0 now. False when it cannot be loaded.
  bool start();
  /// Loads a scene by name now (tests).
  bool loadSceneNow(std::string_view name);
  /// Runs one frame of 1/60 s: input, starts, physics and contacts, frame updates, tasks and delayed calls,
  /// then the structural changes (destroys, scene loads).
  void step();
  /// Runs frames until `seconds` of game time have passed or the application quits.
  void run(double seconds);

  /// Input for the next frame, in canvas units (540x960, y up, origin at the centre).
  void pointerDown(Vec2 point);
  void pointerUp(Vec2 point);
  /// A press and its release at one point, in one frame each.
  void tap(Vec2 point);
  void pressBack();
  /// The application was paused (true) or resumed (false): every active component hears it.
  void applicationPause(bool paused);

  SceneManager& sceneManager() { return *sceneManager_; }
  Scheduler& taskScheduler() { return *scheduler_; }
  PhysicsWorld* physicsWorld() { return physics; }
  const EngineConfig& config() const { return config_; }

  /// Converts a point in window pixels to canvas units for a window of the given size (letterboxed).
  static Vec2 windowToCanvas(Vec2 windowPoint, int windowWidth, int windowHeight);

 private:
  struct PointerEvent {
    bool down;
    Vec2 point;
  };
  void dispatchInput();
  void runStarts();
  void runUpdates();
  void press(Vec2 point);
  void release(Vec2 point);

  EngineConfig config_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<SceneManager> sceneManager_;
  std::unique_ptr<PhysicsWorld> physicsOwned_;
  WebDownloads* downloads_ = nullptr;
  std::vector<PointerEvent> input_;
  bool backPending_ = false;
  SceneObject pressedControl_;
  std::vector<SceneObject> pressedColliders_;
  // The frame updates to run: the components an in-order walk over the active tree finds started and
  // enabled, with their objects' nodes, kept while the store's version stays the same.
  std::vector<std::pair<SceneObject, Component*>> updateList_;
  std::vector<const ObjectStore::Node*> updateNodes_;
  std::uint64_t updateListVersion_ = ~std::uint64_t{0};
  std::vector<std::uint32_t> walkStack_;
};

/// Registers the engine's own component types (Image, Button, TextLabel, AudioSource, Animator, Tween,
/// Collider, Body). Engine's constructor calls it.
void registerEngineComponents();

}  // namespace pulp
