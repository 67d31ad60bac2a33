#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace pulp {

/// The storage behind every SceneObject handle: one slot per object with a generation that changes when the
/// slot is freed, so old handles read as empty. Process-wide: engines come and go (tests make many), handles
/// of a gone engine's objects simply read as empty.
class ObjectStore {
 public:
  struct Node {
    std::uint32_t generation = 1;
    bool used = false;
    bool inWorld = false;  // false while a scene or a copy is being built: no lifecycle calls yet
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool persistent = false;
    bool doomed = false;  // marked for the end of the frame; still active until then
    bool dying = false;   // being destroyed now
    std::string name;
    std::string tag;
    std::int32_t parent = -1;
    std::vector<std::uint32_t> children;
    Vec3 position;
    Vec3 euler;
    Vec3 scale{1, 1, 1};
    std::optional<int> layer;
    std::vector<std::unique_ptr<Component>> owned;
    std::vector<Component*> components;
    int scene = 0;  // the load that made it; unloading a scene takes every non-persistent root
  };

  static ObjectStore& instance();

  /// A new object, not yet in the world (no lifecycle calls until bringIntoWorld).
  SceneObject create(std::string_view name, int scene);
  Node* node(SceneObject handle);
  const Node* node(SceneObject handle) const;
  SceneObject handleOf(std::uint32_t index) const;

  /// Puts a built subtree into the world: active objects' components get their load and enable steps.
  void bringIntoWorld(SceneObject root);
  /// Re-evaluates hierarchy activity below `object` after a change, running enable and disable steps.
  void refreshActive(SceneObject object);
  /// Attaches a new component (the store owns it) and runs its steps if the object is in the world and
  /// active.
  Component* attach(SceneObject object, std::unique_ptr<Component> component);
  /// Runs a component's enable or disable step as its state requires.
  void syncComponent(Component& component);

  void setParent(SceneObject child, SceneObject parent, bool keepWorldPlacement);
  void markDestroyed(SceneObject object);
  /// Destroys every object marked so far (end of frame). Returns how many were freed.
  int destroyMarked();
  /// Destroys a subtree at once (scene unload).
  void destroyNow(SceneObject object);

  const std::vector<std::uint32_t>& roots() const { return roots_; }
  /// Components that became enabled and wait for their start step.
  std::vector<std::pair<SceneObject, Component*>> takePendingStarts();

  /// Destroys everything (engine shutdown).
  void clear();

 private:
  void setActiveInHierarchy(std::uint32_t index, bool parentActive);
  void enable(Component& c);
  void disable(Component& c);
  void freeSubtree(std::uint32_t index);
  void detach(std::uint32_t index);

  std::deque<Node> nodes_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> roots_;
  std::vector<SceneObject> doomed_;
  std::vector<std::pair<SceneObject, Component*>> pendingStarts_;
};

}  // namespace pulp
