/*
 * Gives access to scene objects through small handles; the state itself lives in nodes held by the
 * ObjectStore. Methods look the node up anew on the call, and where they test for null, a handle
 * whose object is gone reads as a default and ignores writes. Setters are const because they
 * change the node, not the handle. Placement is stored relative to the parent: world values are
 * worked out through WorldPlacement, and the world setters convert back to local values before
 * storing.
 */
#include "platform/SceneObject.h"

#include <cmath>

#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/WorldPlacement.h"
#include "platform/Component.h"

namespace pulp {
namespace {
ObjectStore& store() {
  return ObjectStore::instance();
}
// Returned by reference for a missing node, so it has to outlive the call; a local string would
// dangle.
const std::string kEmpty;
}  // namespace

bool SceneObject::alive() const {
  return store().node(*this) != nullptr;
}

const std::string& SceneObject::name() const {
  auto* n = store().node(*this);
  return n ? n->name : kEmpty;
}
void SceneObject::setName(std::string_view name) const {
  if (auto* n = store().node(*this)) n->name = std::string(name);
}
const std::string& SceneObject::tag() const {
  auto* n = store().node(*this);
  return n ? n->tag : kEmpty;
}
void SceneObject::setTag(std::string_view tag) const {
  if (auto* n = store().node(*this)) n->tag = std::string(tag);
}

bool SceneObject::activeSelf() const {
  auto* n = store().node(*this);
  return n && n->activeSelf;
}
bool SceneObject::activeInHierarchy() const {
  auto* n = store().node(*this);
  return n && n->activeInHierarchy;
}
void SceneObject::setActive(bool active) const {
  auto* n = store().node(*this);
  if (!n || n->activeSelf == active) return;
  n->activeSelf = active;
  // An object not yet in the world only records its own flag; the hierarchy state is refreshed
  // just for one that is.
  if (n->inWorld) store().refreshActive(*this);
}

SceneObject SceneObject::parent() const {
  auto* n = store().node(*this);
  if (!n || n->parent < 0) return {};
  return store().handleOf(static_cast<std::uint32_t>(n->parent));
}
int SceneObject::childCount() const {
  auto* n = store().node(*this);
  return n ? static_cast<int>(n->children.size()) : 0;
}
SceneObject SceneObject::child(int index) const {
  auto* n = store().node(*this);
  if (!n || index < 0 || index >= static_cast<int>(n->children.size())) return {};
  return store().handleOf(n->children[index]);
}
int SceneObject::siblingIndex() const {
  auto* n = store().node(*this);
  if (!n) return 0;
  const auto& list = n->parent >= 0 ? store().node(parent())->children : store().roots();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == index_) return static_cast<int>(i);
  }
  return 0;
}
void SceneObject::setParent(SceneObject parent, bool keepWorldPlacement) const {
  store().setParent(*this, parent, keepWorldPlacement);
}
// Searches depth first, children in order, and skips an inactive child with its whole subtree.
// With children A and X, where A also has a child X, the X under A is returned, because A's
// subtree is searched before the next sibling.
SceneObject SceneObject::findChild(std::string_view name) const {
  for (int i = 0; i < childCount(); ++i) {
    SceneObject c = child(i);
    if (!c.activeInHierarchy()) continue;
    if (c.name() == name) return c;
    if (SceneObject deeper = c.findChild(name)) return deeper;
  }
  return {};
}

Vec3 SceneObject::localPosition() const {
  auto* n = store().node(*this);
  return n ? n->position : Vec3{};
}
void SceneObject::setLocalPosition(Vec3 p) const {
  if (auto* n = store().node(*this)) n->position = p;
}
Vec3 SceneObject::localEuler() const {
  auto* n = store().node(*this);
  return n ? n->euler : Vec3{};
}
void SceneObject::setLocalEuler(Vec3 e) const {
  if (auto* n = store().node(*this)) n->euler = e;
}
Vec3 SceneObject::localScale() const {
  auto* n = store().node(*this);
  return n ? n->scale : Vec3{1, 1, 1};
}
void SceneObject::setLocalScale(Vec3 s) const {
  if (auto* n = store().node(*this)) n->scale = s;
}
Vec3 SceneObject::worldPosition() const {
  const WorldPlacement w = WorldPlacement::of(store().node(*this));
  return {w.x, w.y, w.z};
}
void SceneObject::setWorldPosition(Vec3 p) const {
  auto* n = store().node(*this);
  if (!n) return;
  // A root has no parent space, so its local and world positions are the same; other objects go
  // through the parent's placement.
  if (n->parent < 0) {
    n->position = p;
    return;
  }
  n->position = WorldPlacement::of(store().node(this->parent())).toLocal(p);
}
float SceneObject::worldRotation() const {
  return WorldPlacement::of(store().node(*this)).rotation;
}
void SceneObject::setWorldEuler(Vec3 e) const {
  auto* n = store().node(*this);
  if (!n) return;
  const float parentRotation = n->parent >= 0 ? WorldPlacement::of(store().node(parent())).rotation : 0.0f;
  // Only z is made relative to the parent; x and y are stored as given. A parent turned by 30 and
  // a wanted z of 90 give a local z of 60.
  n->euler = {e.x, e.y, e.z - parentRotation};
}
Vec2 SceneObject::worldScale() const {
  const WorldPlacement w = WorldPlacement::of(store().node(*this));
  return {w.sx, w.sy};
}

// Takes the nearest layer set on the object or an ancestor. An explicit 0 also ends the climb,
// since the test is whether a layer is set, not its value; 0 is the result too when none is set.
int SceneObject::layer() const {
  for (auto* n = store().node(*this); n;) {
    if (n->layer) return *n->layer;
    if (n->parent < 0) break;
    n = store().node(store().handleOf(static_cast<std::uint32_t>(n->parent)));
  }
  return 0;
}
void SceneObject::setLayer(int layer) const {
  if (auto* n = store().node(*this)) n->layer = layer;
}

std::span<Component* const> SceneObject::components() const {
  auto* n = store().node(*this);
  if (!n) return {};
  return {n->components.data(), n->components.size()};
}
Component* SceneObject::getByTypeName(std::string_view typeName) const {
  for (Component* c : components()) {
    if (c->typeName() == typeName) return c;
  }
  return nullptr;
}
// Takes ownership of the raw pointer, so the caller must not delete it.
Component* SceneObject::addComponent(Component* component) const {
  return store().attach(*this, std::unique_ptr<Component>(component));
}

void SceneObject::destroy() const {
  store().markDestroyed(*this);
}
void SceneObject::markPersistent() const {
  auto* n = store().node(*this);
  if (!n) return;
  // Only a root can outlive its scene: a child is lifted to the root first, keeping its placement.
  if (n->parent >= 0) setParent({}, true);
  if ((n = store().node(*this))) n->persistent = true;
}
bool SceneObject::persistent() const {
  auto* n = store().node(*this);
  return n && n->persistent;
}

SceneObject createObject(std::string_view name) {
  Runtime* r = Runtime::current();
  // Scene id 0 is used when there is no runtime or no scene manager.
  SceneObject o = store().create(name, r && r->scenes ? r->scenes->activeSceneId() : 0);
  store().bringIntoWorld(o);
  return o;
}

}  // namespace pulp
