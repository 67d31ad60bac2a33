#pragma once
#include <cstdint>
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
  // The fields the frame loop, physics and drawing read every frame come first, so they share the first cache
  // lines of a node; names, child lists and ownership follow.
  struct Node {
    std::uint32_t generation = 1;
    bool used = false;
    bool inWorld = false;  // false while a scene or a copy is being built: no lifecycle calls yet
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool persistent = false;
    bool doomed = false;  // marked for the end of the frame; still active until then
    bool dying = false;   // being destroyed now
    std::int32_t parent = -1;
    Vec3 position;
    Vec3 euler;
    Vec3 scale{1, 1, 1};
    std::vector<Component*> components;
    std::string tag;
    std::string name;
    std::vector<std::uint32_t> children;
    std::optional<int> layer;
    std::vector<std::unique_ptr<Component>> owned;
    int scene = 0;  // the load that made it; unloading a scene takes every non-persistent root
  };

  static ObjectStore& instance();

  /// A new object, not yet in the world (no lifecycle calls until bringIntoWorld).
  SceneObject create(std::string_view name, int scene);
  /// The live node of a handle, or null for an empty or dead one. Inline: every handle access comes here.
  Node* node(SceneObject handle) {
    if (handle.index() >= size_) return nullptr;
    Node& n = slot(handle.index());
    return (n.used && n.generation == handle.generation()) ? &n : nullptr;
  }
  const Node* node(SceneObject handle) const { return const_cast<ObjectStore*>(this)->node(handle); }
  SceneObject handleOf(std::uint32_t index) const { return SceneObject(index, slot(index).generation); }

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

  /// Changes whenever the tree, an object's activity, a component list or a component's enabled or started
  /// state may have changed: a walk over the active components made at one value holds until it changes.
  std::uint64_t version() const { return version_; }
  /// Notes such a change made outside the store (a component's start).
  void touch() { ++version_; }

  /// Destroys everything (engine shutdown).
  void clear();

 private:
  void setActiveInHierarchy(std::uint32_t index, bool parentActive);
  void enable(Component& c);
  void disable(Component& c);
  void freeSubtree(std::uint32_t index);
  void detach(std::uint32_t index);

  // Nodes live in blocks of kBlockSize that are never moved or freed before the store is (the store only
  // appends slots), so a node's address stays valid for physics entries and frame lists, and neighbouring
  // slots (a scene's objects, pieces made one after another) sit next to each other in memory.
  static constexpr std::uint32_t kBlockBits = 6;
  static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
  Node& slot(std::uint32_t index) const { return blocks_[index >> kBlockBits][index & (kBlockSize - 1)]; }
  std::uint32_t appendSlot();

  std::vector<std::unique_ptr<Node[]>> blocks_;
  std::uint32_t size_ = 0;
  std::uint64_t version_ = 0;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> roots_;
  std::vector<SceneObject> doomed_;
  std::vector<std::pair<SceneObject, Component*>> pendingStarts_;
};

}  // namespace pulp
