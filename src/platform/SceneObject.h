#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/Math.h"

namespace pulp {

class Component;

/// A handle to a node of a loaded scene: an index and a generation. Cheap to copy and safe to keep: once the
/// object is destroyed the handle reads as empty (operator bool false) and every accessor is harmless.
class SceneObject {
 public:
  SceneObject() = default;
  SceneObject(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

  /// True while the object exists.
  explicit operator bool() const { return alive(); }
  bool alive() const;
  bool operator==(const SceneObject&) const = default;

  /// The object's name ("" for an empty handle).
  const std::string& name() const;
  void setName(std::string_view name) const;
  /// The tag that trigger contacts report to the other collider ("fruit").
  const std::string& tag() const;
  void setTag(std::string_view tag) const;

  /// The object's own active flag.
  bool activeSelf() const;
  /// Active itself and every parent active.
  bool activeInHierarchy() const;
  /// Sets the own active flag; components are enabled or disabled at once when the hierarchy state changes.
  void setActive(bool active) const;

  /// The parent, or an empty handle for a root object.
  SceneObject parent() const;
  int childCount() const;
  /// Child by index; an empty handle when out of range.
  SceneObject child(int index) const;
  /// Position among the parent's children (or among the scene's roots).
  int siblingIndex() const;
  /// Makes this a child of `parent` (empty: a root). With `keepWorldPlacement` the world position, rotation
  /// and scale stay as they are and the local values change; otherwise the local values stay.
  void setParent(SceneObject parent, bool keepWorldPlacement) const;
  /// The first active object below this one (depth first) whose name matches, or empty.
  SceneObject findChild(std::string_view name) const;

  Vec3 localPosition() const;
  void setLocalPosition(Vec3 position) const;
  /// Local rotation as Euler angles in degrees; 2D objects turn about z.
  Vec3 localEuler() const;
  void setLocalEuler(Vec3 degrees) const;
  Vec3 localScale() const;
  void setLocalScale(Vec3 scale) const;
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 position) const;
  /// World rotation about z, degrees.
  float worldRotation() const;
  /// Sets the world rotation; only z counts in 2D.
  void setWorldEuler(Vec3 degrees) const;
  /// World scale in x and y (product of the local scales up the tree).
  Vec2 worldScale() const;

  /// Draw layer: objects draw by layer, then in tree order. An object without its own layer takes its
  /// parent's.
  int layer() const;
  void setLayer(int layer) const;

  /// Every component, in the order they were added. Valid until a component is added or the object destroyed.
  std::span<Component* const> components() const;
  /// The first component of type T (or derived from it), or nullptr.
  template <class T>
  T* get() const {
    for (Component* c : components()) {
      if (auto* typed = dynamic_cast<T*>(c)) return typed;
    }
    return nullptr;
  }
  /// The first component whose registered type name is `typeName`, or nullptr.
  Component* getByTypeName(std::string_view typeName) const;
  /// Adds a component of type T; it is enabled, and its load and enable steps run if the object is active.
  template <class T>
  T* add() const {
    return static_cast<T*>(addComponent(new T()));
  }

  /// Destroys the object with its children at the end of the frame; their tasks and delayed calls end.
  void destroy() const;
  /// Keeps the object (a root) alive across scene loads.
  void markPersistent() const;
  bool persistent() const;

  std::uint32_t index() const { return index_; }
  std::uint32_t generation() const { return generation_; }

 private:
  Component* addComponent(Component* component) const;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// Makes a deep copy of `original` with its components and their field values, as a new root object of the
/// active scene keeping the original's local values. References that point inside the copied subtree point
/// into the copy. The copy's components run their load and enable steps when it is active.
SceneObject copyObject(SceneObject original);

/// Creates an empty root object in the active scene.
SceneObject createObject(std::string_view name);

}  // namespace pulp
