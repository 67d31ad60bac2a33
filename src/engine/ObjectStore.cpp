/*
 * Keeps scene objects in reusable slots and drives their components' lifecycle. An object starts
 * as a root outside the world and enters through bringIntoWorld; activity changes then flow
 * through setActiveInHierarchy into syncComponent, which compares the wanted state with the
 * current one and calls the load, enable or disable step. Those steps may change the tree, so
 * nodes are looked up again by handle afterwards. Destruction runs at once through destroyNow or
 * is marked and swept by destroyMarked; both free the slot under a new generation.
 */
#include "engine/ObjectStore.h"

#include <algorithm>
#include <cassert>

#include "engine/Runtime.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace pulp {

ObjectStore& ObjectStore::instance() {
  static ObjectStore store;
  return store;
}

SceneObject ObjectStore::create(std::string_view name, int scene) {
  ++version_;
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = appendSlot();
  }
  Node& n = slot(index);
  // The generation must survive the reset: back at 1, the slot could match handles of objects long
  // gone.
  const std::uint32_t generation = n.generation;
  n = Node{};
  n.generation = generation;
  n.used = true;
  n.name = std::string(name);
  n.scene = scene;
  roots_.push_back(index);
  return SceneObject(index, generation);
}

std::uint32_t ObjectStore::appendSlot() {
  // A new block is due whenever size_ is a multiple of 64. Slot 70, for example, is entry 6 of
  // block 1.
  if ((size_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique<Node[]>(kBlockSize));
  return size_++;
}

void ObjectStore::bringIntoWorld(SceneObject root) {
  // Mark the whole subtree first, then walk it once, so components see a complete tree in their steps.
  std::vector<std::uint32_t> stack{root.index()};
  while (!stack.empty()) {
    Node& n = slot(stack.back());
    stack.pop_back();
    n.inWorld = true;
    for (auto c : n.children) stack.push_back(c);
  }
  refreshActive(root);
}

void ObjectStore::refreshActive(SceneObject object) {
  Node* n = node(object);
  if (!n) return;
  bool parentActive = true;
  // A root counts as having an active parent.
  if (n->parent >= 0) parentActive = slot(n->parent).activeInHierarchy;
  setActiveInHierarchy(object.index(), parentActive);
}

void ObjectStore::setActiveInHierarchy(std::uint32_t index, bool parentActive) {
  ++version_;
  const SceneObject self = handleOf(index);
  {
    Node& n = slot(index);
    n.activeInHierarchy = n.inWorld && !n.dying && n.activeSelf && parentActive;
  }
  // Components of this object first (in their order), then the children, depth first. A step may change the
  // tree, so every access goes through the handle again.
  for (std::size_t i = 0;; ++i) {
    Node* n = node(self);
    if (!n || i >= n->components.size()) break;
    syncComponent(*n->components[i]);
  }
  for (std::size_t i = 0;; ++i) {
    Node* n = node(self);
    if (!n || i >= n->children.size()) break;
    setActiveInHierarchy(n->children[i], n->activeInHierarchy);
  }
}

void ObjectStore::syncComponent(Component& c) {
  Node* n = node(c.object_);
  if (!n) return;
  const bool shouldRun = n->activeInHierarchy && c.enabled_;
  // Load runs once, when the object is first active, even if the component itself is disabled. The
  // flag is set before the call so that a nested sync does not load it again.
  if (n->activeInHierarchy && !c.loaded_) {
    c.loaded_ = true;
    c.onLoad();
    n = node(c.object_);
    if (!n) return;
  }
  // Evaluated again because onLoad may have disabled the component or deactivated its object; the
  // enable step needs both answers to be yes.
  const bool stillShould = n->activeInHierarchy && c.enabled_;
  if (shouldRun && stillShould && !c.enabledNow_) {
    enable(c);
  } else if (!stillShould && c.enabledNow_) {
    disable(c);
  }
}

void ObjectStore::enable(Component& c) {
  ++version_;
  // Set before onEnable, so a sync from inside that step sees the component as already enabled.
  c.enabledNow_ = true;
  if (!c.started_) pendingStarts_.emplace_back(c.object_, &c);
  c.onEnable();
}

void ObjectStore::disable(Component& c) {
  ++version_;
  c.enabledNow_ = false;
  c.onDisable();
}

Component* ObjectStore::attach(SceneObject object, std::unique_ptr<Component> component) {
  ++version_;
  Node* n = node(object);
  assert(n && "attach to a live object");
  Component* c = component.get();
  c->object_ = object;
  if (!c->type_) c->type_ = ComponentRegistry::instance().find(typeid(*c));
  n->owned.push_back(std::move(component));
  n->components.push_back(c);
  // Outside the world nothing runs yet; bringIntoWorld does this sync later.
  if (n->inWorld) syncComponent(*c);
  return c;
}

void ObjectStore::detach(std::uint32_t index) {
  ++version_;
  Node& n = slot(index);
  if (n.parent >= 0) {
    auto& siblings = slot(n.parent).children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), index));
  } else {
    auto it = std::find(roots_.begin(), roots_.end(), index);
    if (it != roots_.end()) roots_.erase(it);
  }
  n.parent = -1;
}

void ObjectStore::setParent(SceneObject child, SceneObject parent, bool keepWorldPlacement) {
  Node* c = node(child);
  if (!c) return;
  Node* p = parent ? node(parent) : nullptr;
  if (parent && !p) return;
  // A parent inside the child's own subtree would make a cycle: refuse it.
  for (SceneObject up = parent; up; up = up.parent()) {
    if (up == child) {
      Log::error("setParent: \"" + c->name + "\" cannot become a child of its own descendant");
      return;
    }
  }
  // World placement depends on the parent chain, so it is read before detach breaks it.
  const Vec3 worldPos = child.worldPosition();
  const float worldRot = child.worldRotation();
  const Vec2 worldScale = child.worldScale();
  detach(child.index());
  if (p) {
    c->parent = static_cast<std::int32_t>(parent.index());
    p->children.push_back(child.index());
    c->persistent = false;
  } else {
    roots_.push_back(child.index());
  }
  if (keepWorldPlacement) {
    child.setWorldPosition(worldPos);
    child.setWorldEuler({0, 0, worldRot});
    const Vec2 ps = p ? parent.worldScale() : Vec2{1, 1};
    // Local scale is world scale over the parent's: world 2 under a parent of 4 becomes 0.5. A
    // parent scale of 0 cannot be divided by, so the world value is kept.
    c->scale.x = ps.x != 0 ? worldScale.x / ps.x : worldScale.x;
    c->scale.y = ps.y != 0 ? worldScale.y / ps.y : worldScale.y;
  }
  if (c->inWorld) refreshActive(child);
}

void ObjectStore::markDestroyed(SceneObject object) {
  Node* n = node(object);
  if (!n || n->doomed) return;
  n->doomed = true;
  doomed_.push_back(object);
}

int ObjectStore::destroyMarked() {
  int count = 0;
  // Destroy steps may mark more objects; keep going until none is left.
  while (!doomed_.empty()) {
    auto batch = std::move(doomed_);
    doomed_.clear();
    for (SceneObject h : batch) {
      // An object marked together with its parent may already have gone with it. Descendants freed
      // inside destroyNow are not counted.
      if (node(h)) {
        destroyNow(h);
        ++count;
      }
    }
  }
  return count;
}

void ObjectStore::destroyNow(SceneObject object) {
  Node* n = node(object);
  if (!n) return;
  n->doomed = true;
  // While this is set, a refresh triggered by a component's step cannot make the object active
  // again.
  n->dying = true;
  if (n->inWorld) setActiveInHierarchy(object.index(), false);  // runs the disable steps
  n = node(object);
  if (!n) return;
  // Children first, so a parent's destroy step still sees a whole object.
  while (true) {
    n = node(object);
    if (!n || n->children.empty()) break;
    destroyNow(handleOf(n->children.back()));
  }
  n = node(object);
  if (!n) return;
  for (std::size_t i = 0; i < n->components.size(); ++i) {
    Component* c = node(object)->components[i];
    // A component that never had its load step gets no destroy step either.
    if (c->loaded_) c->onDestroy();
  }
  // Told before the slot is freed, while the handle still resolves.
  if (Runtime* r = Runtime::current()) r->objectDestroyed(object);
  n = node(object);
  if (!n) return;
  detach(object.index());
  freeSubtree(object.index());
}

// Frees this one slot; destroyNow has already destroyed the children and detached the node.
void ObjectStore::freeSubtree(std::uint32_t index) {
  ++version_;
  Node& n = slot(index);
  auto owned = std::move(n.owned);
  n.owned.clear();
  n.components.clear();
  n.children.clear();
  n.used = false;
  // From here old handles read as empty: one made at generation 3 no longer matches 4.
  ++n.generation;
  free_.push_back(index);
  // The queue holds raw component pointers, which would dangle once the components are destroyed
  // below.
  std::erase_if(pendingStarts_, [&](const auto& p) { return p.first.index() == index; });
  owned.clear();  // component destructors run after the slot is already empty
}

std::vector<std::pair<SceneObject, Component*>> ObjectStore::takePendingStarts() {
  std::vector<std::pair<SceneObject, Component*>> out;
  // The swap empties the queue, so components enabled while the caller runs these starts wait for
  // the next take.
  out.swap(pendingStarts_);
  return out;
}

// Each destroyNow takes its root off the list, which ends the loop; roots created by destroy steps
// meanwhile are destroyed too.
void ObjectStore::clear() {
  while (!roots_.empty()) destroyNow(handleOf(roots_.back()));
  doomed_.clear();
  pendingStarts_.clear();
}

}  // namespace pulp
