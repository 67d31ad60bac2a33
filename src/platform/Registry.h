#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Sprite.h"

namespace pulp {

/// The argument an operation is called with from scene data or a delayed call.
using OpArg = std::variant<std::monostate, std::string, double, SceneObject>;

/// A call of a named operation on a component of a scene object, as set in scene data (a button's click, an
/// animation event). An empty `typeName` means the first component of the target that has the operation.
struct OperationCall {
  SceneObject target;
  std::string typeName;
  std::string op;
  OpArg arg;
  /// Calls it; a target that is gone, or no component with the operation, logs one line and does nothing.
  void operator()() const;
};

/// The kinds of value a scene-set field can hold.
enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Sprite,
  Object,
  Color,
  Vec2,
  Vec3,
  ObjectList,
  SpriteList,
  StringList,
  Calls,
  Vec2List
};
using FieldValue = std::variant<std::int32_t, float, bool, std::string, Sprite, SceneObject, Color, Vec2,
                                Vec3, std::vector<SceneObject>, std::vector<Sprite>, std::vector<std::string>,
                                std::vector<OperationCall>, std::vector<Vec2>>;

/// One scene-set field of a component type: its name as scene data spells it, its kind and accessors.
struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::function<FieldValue(const Component&)> get;
  std::function<void(Component&, FieldValue)> set;
};

/// The argument kind an operation takes.
enum class ArgKind { None, String, Number, Object };

/// One named public operation of a component type.
struct OperationInfo {
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

/// A registered component type.
struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, OperationInfo, std::less<>> ops;
  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* op(std::string_view opName) const;
};

namespace detail {
template <class M>
struct FieldTraits;
template <>
struct FieldTraits<std::int32_t> {
  static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldTraits<Sprite> {
  static constexpr FieldKind kind = FieldKind::Sprite;
};
template <>
struct FieldTraits<SceneObject> {
  static constexpr FieldKind kind = FieldKind::Object;
};
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
};
template <>
struct FieldTraits<std::vector<SceneObject>> {
  static constexpr FieldKind kind = FieldKind::ObjectList;
};
template <>
struct FieldTraits<std::vector<Sprite>> {
  static constexpr FieldKind kind = FieldKind::SpriteList;
};
template <>
struct FieldTraits<std::vector<std::string>> {
  static constexpr FieldKind kind = FieldKind::StringList;
};
template <>
struct FieldTraits<std::vector<OperationCall>> {
  static constexpr FieldKind kind = FieldKind::Calls;
};
template <>
struct FieldTraits<std::vector<Vec2>> {
  static constexpr FieldKind kind = FieldKind::Vec2List;
};

template <class A>
constexpr ArgKind argKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return ArgKind::String;
  } else if constexpr (std::is_arithmetic_v<D>) {
    return ArgKind::Number;
  } else {
    static_assert(std::is_same_v<D, SceneObject>,
                  "operations take nothing, a string, a number or a scene object");
    return ArgKind::Object;
  }
}

template <class A>
std::remove_cvref_t<A> argFrom(const OpArg& arg) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    const auto* s = std::get_if<std::string>(&arg);
    return s ? D(*s) : D();
  } else if constexpr (std::is_arithmetic_v<D>) {
    const auto* d = std::get_if<double>(&arg);
    return d ? static_cast<D>(*d) : D();
  } else {
    const auto* o = std::get_if<SceneObject>(&arg);
    return o ? *o : SceneObject();
  }
}
}  // namespace detail

/// Describes a component type T to the registry: its fields and operations, by the names scene data uses.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A scene-set field held in member `member`: int32, float, bool, string, Sprite, SceneObject, Color, Vec2,
  /// Vec3, lists of objects, sprites or strings, a list of calls, an enum (as int) or a ComponentRef.
  template <class M>
  TypeBuilder& field(const char* name, M T::*member) {
    FieldInfo f;
    f.name = name;
    if constexpr (std::is_enum_v<M>) {
      f.kind = FieldKind::Int;
      f.get = [member](const Component& c) -> FieldValue {
        return static_cast<std::int32_t>(static_cast<const T&>(c).*member);
      };
      f.set = [member](Component& c, FieldValue v) {
        static_cast<T&>(c).*member = static_cast<M>(std::get<std::int32_t>(v));
      };
    } else if constexpr (IsComponentRef<M>::value) {
      f.kind = FieldKind::Object;
      f.get = [member](const Component& c) -> FieldValue {
        return (static_cast<const T&>(c).*member).object();
      };
      f.set = [member](Component& c, FieldValue v) {
        static_cast<T&>(c).*member = M(std::get<SceneObject>(v));
      };
    } else {
      f.kind = detail::FieldTraits<M>::kind;
      f.get = [member](const Component& c) -> FieldValue { return static_cast<const T&>(c).*member; };
      f.set = [member](Component& c, FieldValue v) {
        static_cast<T&>(c).*member = std::move(std::get<M>(v));
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  /// A public operation without argument; its result, if any, is dropped when called by name.
  template <class R>
  TypeBuilder& op(const char* name, R (T::*fn)()) {
    info_.ops[name] =
        OperationInfo{ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }};
    return *this;
  }
  /// A public operation with one argument: a string, a number or a scene object.
  template <class R, class A>
  TypeBuilder& op(const char* name, R (T::*fn)(A)) {
    info_.ops[name] = OperationInfo{detail::argKindOf<A>(), [fn](Component& c, const OpArg& arg) {
                                      (static_cast<T&>(c).*fn)(detail::argFrom<A>(arg));
                                    }};
    return *this;
  }

 private:
  TypeInfo& info_;
};

/// Calls operation `op` of `component` with `arg`; false (and one log line) when the type has no such
/// operation.
bool callOperation(Component& component, std::string_view op, const OpArg& arg = {});

/// Every component type the engine can create from scene data, by name.
class ComponentRegistry {
 public:
  static ComponentRegistry& instance();

  /// Registers T under `name` (a type registered twice keeps its first description).
  template <class T>
  TypeBuilder<T> add(const char* name) {
    TypeInfo& info = insert(name, typeid(T));
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    return TypeBuilder<T>(info);
  }
  /// Registers T under `name` with the fields and operations its static describe(TypeBuilder<T>&) gives.
  template <class T>
  void addDescribed(const char* name) {
    TypeBuilder<T> builder = add<T>(name);
    T::describe(builder);
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(const std::type_info& type) const;

 private:
  TypeInfo& insert(const char* name, const std::type_info& type);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace pulp
