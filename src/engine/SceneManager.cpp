/*
 * Switches scenes by name through a build list, and gives game code free functions that reach the
 * running engine's manager. Requests only queue up; the end of the frame works through them in
 * order and applies each in full. A new scene is built next to the old one, which is destroyed
 * only after the build has succeeded, so a failed load leaves the current scene in place. Parsed
 * files are kept for later loads.
 */
#include "engine/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "engine/SceneLoader.h"
#include "platform/Log.h"

namespace pulp {

// Shared by the queued request and the caller that polls it, so it lives as long as either holds
// it. Its progress goes from 0.1 to 0.9 to 1.
struct SceneManager::Background : SceneLoad {
  float progressValue = 0;
  bool doneValue = false;
  float progress() const override { return progressValue; }
  bool done() const override { return doneValue; }
};

SceneManager::SceneManager(std::vector<SceneEntry> buildList) : buildList_(std::move(buildList)) {}

std::optional<std::vector<SceneEntry>> SceneManager::readBuildList(const std::filesystem::path& file,
                                                                   std::string& error) {
  auto doc = SceneLoader::readFile(file, error);
  if (!doc) return std::nullopt;
  std::vector<SceneEntry> list;
  try {
    for (const auto& e : *doc) {
      // A missing key or a value of the wrong type throws here, and the whole list is refused
      // rather than shortened.
      list.push_back({e.at("name").get<std::string>(), file.parent_path() / e.at("file").get<std::string>()});
    }
  } catch (const nlohmann::json::exception& e) {
    error = file.string() + ": " + e.what();
    return std::nullopt;
  }
  return list;
}

const SceneEntry* SceneManager::entry(std::string_view name) const {
  for (const auto& e : buildList_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

bool SceneManager::loadNow(std::string_view name) {
  return apply(std::string(name));
}

void SceneManager::requestLoad(std::string_view name) {
  requests_.push_back({std::string(name), nullptr});
}

// The index is turned into a name at once, so a bad index is reported when asked for, not at the
// end of the frame.
void SceneManager::requestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("scene load: no scene at build index " + std::to_string(buildIndex));
    return;
  }
  requestLoad(buildList_[buildIndex].name);
}

SceneLoadPtr SceneManager::requestBackground(std::string_view name) {
  auto bg = std::make_shared<Background>();
  // Must start below the 0.9 that endOfFrame tests for, or the load would not wait its extra
  // frame.
  bg->progressValue = 0.1f;
  requests_.push_back({std::string(name), bg});
  return bg;
}

void SceneManager::endOfFrame() {
  if (requests_.empty()) return;
  // The queue is emptied first, so a request made while these are being applied joins the next
  // call and does not disturb the loop.
  auto requests = std::move(requests_);
  requests_.clear();
  for (auto& r : requests) {
    // A background load reads its data in the frame it was asked for and replaces the scene one frame later,
    // so a task that polls it sees progress before it sees done.
    if (r.background && r.background->progressValue < 0.9f) {
      r.background->progressValue = 0.9f;
      requests_.push_back(r);
      continue;
    }
    const bool ok = apply(r.name);
    if (r.background) {
      r.background->progressValue = 1;
      // Done means finished, not loaded: it is set after a failed load too, so a task waiting for
      // it does not wait forever.
      r.background->doneValue = true;
      (void)ok;
    }
  }
}

// Only a successful read is cached, so a failed one is tried again at the next request. Changes to
// a file after its first successful read are not seen.
std::shared_ptr<const nlohmann::json> SceneManager::data(const std::filesystem::path& file,
                                                         std::string& error) {
  auto it = cache_.find(file);
  if (it != cache_.end()) return it->second;
  auto doc = SceneLoader::readFile(file, error);
  if (!doc) return nullptr;
  auto shared = std::make_shared<const nlohmann::json>(std::move(*doc));
  cache_[file] = shared;
  return shared;
}

bool SceneManager::apply(const std::string& name) {
  const SceneEntry* e = entry(name);
  if (!e) {
    Log::error("scene load: no scene named \"" + name + "\" in the build list");
    return false;
  }
  std::string error;
  auto doc = data(e->file, error);
  // Each attempt uses up a new id, even one that fails. The old and the new roots are in the store
  // together for a while, and this id tells them apart.
  const int id = nextSceneId_++;
  std::optional<std::vector<SceneObject>> roots;
  if (doc) roots = SceneLoader::build(*doc, e->file.filename().string(), id, error);
  if (!roots) {
    Log::error(error);
    return false;
  }
  ObjectStore& store = ObjectStore::instance();
  // Unload: every root that is not persistent and not part of the new scene.
  std::vector<SceneObject> old;
  for (auto index : store.roots()) {
    SceneObject h = store.handleOf(index);
    const auto* n = store.node(h);
    if (n && !n->persistent && n->scene != id) old.push_back(h);
  }
  // Done from a separate list, since destroying objects while walking the store's roots would
  // change what is being walked.
  for (SceneObject h : old) store.destroyNow(h);
  // Set before the roots enter the world, so code that runs as they do already reads the new
  // scene's name and id.
  activeName_ = name;
  activeSceneId_ = id;
  for (SceneObject root : *roots) store.bringIntoWorld(root);
  return true;
}

namespace Scenes {
namespace {
// Null while no engine is running or it has no manager; loads are then ignored and a background
// load returns null.
SceneManager* manager() {
  Runtime* r = Runtime::current();
  return r ? r->scenes : nullptr;
}
}  // namespace
void load(std::string_view name) {
  if (auto* m = manager()) m->requestLoad(name);
}
void load(int buildIndex) {
  if (auto* m = manager()) m->requestLoad(buildIndex);
}
SceneLoadPtr loadInBackground(std::string_view name) {
  if (auto* m = manager()) return m->requestBackground(name);
  return nullptr;
}
const std::string& activeName() {
  // Returned by reference, so it has to outlive the call.
  static const std::string none;
  auto* m = manager();
  return m ? m->activeName() : none;
}
// Skips an inactive root together with all below it. Roots are tried in store order, each by its
// own name before the search beneath it, and the first match wins.
SceneObject findActive(std::string_view name) {
  ObjectStore& store = ObjectStore::instance();
  for (auto index : store.roots()) {
    SceneObject root = store.handleOf(index);
    if (!root.activeInHierarchy()) continue;
    if (root.name() == name) return root;
    if (SceneObject found = root.findChild(name)) return found;
  }
  return {};
}
}  // namespace Scenes

}  // namespace pulp
