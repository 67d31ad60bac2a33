#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/DrawList.h"
#include "engine/ObjectStore.h"
#include "engine/PhysicsWorld.h"
#include "engine/Scheduler.h"
#include "engine/WebDownloads.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/Web.h"

namespace pulp {

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  assert(Runtime::current() == nullptr && "one engine at a time");
  setCurrent(this);
  registerEngineComponents();
  random.seed(config_.seed);
  assetDir = config_.assetDir;
  app.screenWidth = config_.screenWidth;
  app.screenHeight = config_.screenHeight;
  app.cameraAspect = static_cast<float>(config_.screenWidth) / static_cast<float>(config_.screenHeight);
  scheduler_ = std::make_unique<Scheduler>();
  scheduler = scheduler_.get();
  std::vector<SceneEntry> list = config_.scenes;
  if (list.empty()) {
    std::string error;
    const auto buildFile = config_.assetDir / "scenes" / "build.json";
    if (std::filesystem::exists(buildFile)) {
      if (auto read = SceneManager::readBuildList(buildFile, error)) {
        list = std::move(*read);
      } else {
        Log::error(error);
      }
    }
  }
  sceneManager_ = std::make_unique<SceneManager>(std::move(list));
  scenes = sceneManager_.get();
  if (config_.physics) {
    physicsOwned_ = makeBox2DWorld(config_.gravity);
    physics = physicsOwned_.get();
  }
}

Engine::~Engine() {
  // Objects go first, while the scheduler and physics they talk to still exist.
  ObjectStore::instance().clear();
  scheduler = nullptr;
  scheduler_.reset();
  physics = nullptr;
  physicsOwned_.reset();
  if (downloads_) Web::use(nullptr);
  setCurrent(nullptr);
}

void Engine::setDownloads(WebDownloads* downloads) {
  downloads_ = downloads;
  Web::use(downloads);
}

bool Engine::start() {
  if (sceneManager_->buildList().empty()) {
    Log::error("no scenes in the build list");
    return false;
  }
  return sceneManager_->loadNow(sceneManager_->buildList().front().name);
}

bool Engine::loadSceneNow(std::string_view name) {
  return sceneManager_->loadNow(name);
}

void Engine::step() {
  ++frame;
  time = static_cast<double>(frame) * Clock::kStep;
  app.backKeyDown = backPending_;
  backPending_ = false;
  if (downloads_) downloads_->poll();
  dispatchInput();
  runStarts();
  if (physics) physics->step(static_cast<float>(Clock::kStep));
  runStarts();
  runUpdates();
  scheduler_->tick(time, frame);
  ObjectStore::instance().destroyMarked();
  sceneManager_->endOfFrame();
  ObjectStore::instance().destroyMarked();
}

void Engine::run(double seconds) {
  const double until = time + seconds - 1e-9;
  while (time < until && !app.quit) step();
}

void Engine::runStarts() {
  // A start step may enable more components; they start in the same pass.
  for (int pass = 0; pass < 8; ++pass) {
    auto pending = ObjectStore::instance().takePendingStarts();
    if (pending.empty()) return;
    for (auto& [object, component] : pending) {
      if (!object || component->started_ || !component->isActiveAndEnabled()) continue;
      component->started_ = true;
      ObjectStore::instance().touch();
      component->onStart();
    }
  }
}

void Engine::runUpdates() {
  // Runs every frame over the whole tree. The store's nodes never move (it only appends slots), so each
  // listed component keeps its object's node, and before each update the node's generation tells whether
  // the object is still there. The tree is walked afresh only when the store says something changed.
  ObjectStore& store = ObjectStore::instance();
  if (store.version() != updateListVersion_) {
    updateList_.clear();
    updateNodes_.clear();
    walkStack_.clear();
    for (auto it = store.roots().rbegin(); it != store.roots().rend(); ++it) walkStack_.push_back(*it);
    while (!walkStack_.empty()) {
      const std::uint32_t index = walkStack_.back();
      walkStack_.pop_back();
      const SceneObject h = store.handleOf(index);
      const auto* n = store.node(h);
      if (!n || !n->activeInHierarchy) continue;
      for (Component* c : n->components) {
        if (c->enabledNow_ && c->started_) {
          updateList_.emplace_back(h, c);
          updateNodes_.push_back(n);
        }
      }
      for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) walkStack_.push_back(*it);
    }
    updateListVersion_ = store.version();
  }
  // Components are destroyed only at the end of the frame, so the pointers stay valid through this loop. The
  // list is what a walk at the start of the updates finds: a change an update makes (an object switched on)
  // takes effect from the next frame, as before.
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    const auto [object, component] = updateList_[i];
    const ObjectStore::Node* n = updateNodes_[i];
    if (component->enabledNow_ && n->used && n->generation == object.generation() && n->activeInHierarchy) {
      component->onUpdate();
    }
  }
}

void Engine::pointerDown(Vec2 point) {
  input_.push_back({true, point});
}
void Engine::pointerUp(Vec2 point) {
  input_.push_back({false, point});
}
void Engine::tap(Vec2 point) {
  pointerDown(point);
  step();
  pointerUp(point);
  step();
}
void Engine::pressBack() {
  backPending_ = true;
}

void Engine::applicationPause(bool paused) {
  ObjectStore& store = ObjectStore::instance();
  std::vector<std::pair<SceneObject, Component*>> list;
  std::vector<SceneObject> stack;
  for (auto r : store.roots()) stack.push_back(store.handleOf(r));
  while (!stack.empty()) {
    SceneObject o = stack.back();
    stack.pop_back();
    if (!o.activeInHierarchy()) continue;
    for (Component* c : o.components()) {
      if (c->enabledNow_) list.emplace_back(o, c);
    }
    for (int i = 0; i < o.childCount(); ++i) stack.push_back(o.child(i));
  }
  for (auto& [o, c] : list) {
    if (o) c->onApplicationPause(paused);
  }
}

void Engine::dispatchInput() {
  auto events = std::move(input_);
  input_.clear();
  for (const auto& e : events) {
    if (e.down) {
      press(e.point);
    } else {
      release(e.point);
    }
  }
}

namespace {
// The control a press lands on: the topmost image that receives input, then the nearest button at or above
// it.
SceneObject controlAt(Vec2 point) {
  static std::vector<DrawItem> items;
  collectDrawList(items);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* image = dynamic_cast<Image*>(it->component);
    if (!image || !image->raycastTarget) continue;
    if (!rectOf(it->object, image->size).contains(point)) continue;
    for (SceneObject o = it->object; o; o = o.parent()) {
      if (o.get<Button>()) return o;
    }
    return {};  // an image that takes input but belongs to no button swallows the press
  }
  return {};
}
}  // namespace

void Engine::press(Vec2 point) {
  pressedControl_ = {};
  if (SceneObject control = controlAt(point)) {
    Button* b = control.get<Button>();
    if (b && b->interactable && b->isActiveAndEnabled()) {
      selectedControl = control;
      pressedControl_ = control;
    }
  }
  pressedColliders_.clear();
  if (physics) pressedColliders_ = physics->hitTest(point);
  for (SceneObject o : pressedColliders_) {
    for (Component* c : o.components()) {
      if (c->enabledNow_) c->onPointerDown();
    }
  }
}

void Engine::release(Vec2 point) {
  for (SceneObject o : pressedColliders_) {
    for (Component* c : o.components()) {
      if (c->enabledNow_) c->onPointerUp();
    }
  }
  pressedColliders_.clear();
  SceneObject control = pressedControl_;
  pressedControl_ = {};
  if (!control || controlAt(point) != control) return;
  Button* b = control.get<Button>();
  if (b && b->interactable && b->isActiveAndEnabled()) {
    selectedControl = control;
    b->click();
  }
}

Vec2 Engine::windowToCanvas(Vec2 p, int w, int h) {
  // The canvas keeps its 9:16 shape inside the window: scale to fit, centre, flip y.
  const float scale = std::min(static_cast<float>(w) / 540.0f, static_cast<float>(h) / 960.0f);
  const float offsetX = (static_cast<float>(w) - 540.0f * scale) / 2;
  const float offsetY = (static_cast<float>(h) - 960.0f * scale) / 2;
  return {(p.x - offsetX) / scale - 270.0f, 480.0f - (p.y - offsetY) / scale};
}

}  // namespace pulp
