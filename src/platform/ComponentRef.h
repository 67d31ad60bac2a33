#pragma once
#include <type_traits>

#include "platform/SceneObject.h"

namespace pulp {

/// A reference to the component of type T on a scene object, kept as the object's handle so it never dangles:
/// get() is nullptr once the object is gone or carries no T.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  explicit ComponentRef(SceneObject object) : object_(object) {}
  ComponentRef(T* component) : object_(component ? component->object() : SceneObject()) {}  // NOLINT

  T* get() const { return object_.template get<T>(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  SceneObject object() const { return object_; }

 private:
  SceneObject object_;
};

template <class M>
struct IsComponentRef : std::false_type {};
template <class T>
struct IsComponentRef<ComponentRef<T>> : std::true_type {};

}  // namespace pulp
