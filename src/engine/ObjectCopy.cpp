/*
 * Clones an object and its whole subtree in three passes. The first makes the nodes and notes
 * which copy belongs to which original index. The second creates the components and sets their
 * fields; it needs the finished map, since a field may refer to an object that comes later in the
 * walk. The last brings the copy into the world, so no lifecycle step runs on a half-built tree.
 */
#include <unordered_map>

#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace pulp {
namespace {

using Remap = std::unordered_map<std::uint32_t, SceneObject>;  // original index -> copy

SceneObject remapped(SceneObject o, const Remap& remap) {
  // The map is keyed by slot index alone, so a dead handle could share an index with a copied
  // object; the alive test leaves such a handle as it is.
  auto it = remap.find(o.index());
  return (it != remap.end() && o.alive()) ? it->second : o;
}

// Object references that point inside the copied subtree point into the copy; the rest stay as they are.
FieldValue remapValue(FieldValue v, const Remap& remap) {
  if (auto* o = std::get_if<SceneObject>(&v)) {
    *o = remapped(*o, remap);
  } else if (auto* list = std::get_if<std::vector<SceneObject>>(&v)) {
    for (auto& item : *list) item = remapped(item, remap);
  } else if (auto* calls = std::get_if<std::vector<OperationCall>>(&v)) {
    for (auto& call : *calls) {
      call.target = remapped(call.target, remap);
      if (auto* arg = std::get_if<SceneObject>(&call.arg)) *arg = remapped(*arg, remap);
    }
  }
  return v;
}

SceneObject copyNodes(SceneObject original, SceneObject parent, int scene, Remap& remap) {
  ObjectStore& store = ObjectStore::instance();
  SceneObject copy = store.create(original.name(), scene);
  remap[original.index()] = copy;
  {
    const auto* from = store.node(original);
    auto* to = store.node(copy);
    to->tag = from->tag;
    to->activeSelf = from->activeSelf;
    to->position = from->position;
    to->euler = from->euler;
    to->scale = from->scale;
    to->layer = from->layer;
  }
  // False keeps the local placement just copied. The topmost copy gets no parent and stays a root.
  if (parent) store.setParent(copy, parent, false);
  for (int i = 0; i < original.childCount(); ++i) copyNodes(original.child(i), copy, scene, remap);
  return copy;
}

void copyComponents(SceneObject original, const Remap& remap) {
  ObjectStore& store = ObjectStore::instance();
  SceneObject copy = remap.at(original.index());
  for (Component* c : original.components()) {
    const TypeInfo* type = ComponentRegistry::instance().find(c->typeName());
    if (!type) {
      Log::error("copy of \"" + original.name() + "\": component type " + c->typeName() +
                 " is not registered");
      continue;
    }
    std::unique_ptr<Component> made = type->create();
    // Only fields described in the registry are carried over; other state is not copied.
    for (const FieldInfo& f : type->fields) f.set(*made, remapValue(f.get(*c), remap));
    made->setEnabled(c->enabled());
    store.attach(copy, std::move(made));
  }
  for (int i = 0; i < original.childCount(); ++i) copyComponents(original.child(i), remap);
}

}  // namespace

SceneObject copyObject(SceneObject original) {
  if (!original) return {};
  Runtime* r = Runtime::current();
  Remap remap;
  // Without a running engine or a scene manager the copy belongs to scene 0.
  SceneObject copy = copyNodes(original, {}, r && r->scenes ? r->scenes->activeSceneId() : 0, remap);
  copyComponents(original, remap);
  ObjectStore::instance().bringIntoWorld(copy);
  return copy;
}

}  // namespace pulp
