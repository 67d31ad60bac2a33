#pragma once
#include <string>
#include <string_view>

#include "platform/SceneObject.h"
#include "platform/Task.h"

namespace pulp {

/// What a trigger contact reports: the other collider's object and its tag.
struct Contact {
  SceneObject other;
  std::string_view otherTag;  ///< valid during the call only
};

/// Base of every component: a class attached to a scene object, registered with its type name, its scene-set
/// fields and its named operations (see Registry.h). The engine calls the lifecycle steps below on the main
/// thread; none of them may throw.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  /// The scene object that carries this component.
  SceneObject object() const { return object_; }
  /// The registered type name ("GameplayManager").
  const std::string& typeName() const;

  /// The component's own enabled flag. Disabling runs onDisable when it was active; enabling runs onEnable.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy: the state in which the engine calls it.
  bool isActiveAndEnabled() const;

  // Lifecycle, in the order the engine calls them.
  /// Once, when the component is created in a loaded scene (or added), before its first enable.
  virtual void onLoad() {}
  /// Each time the component becomes active and enabled.
  virtual void onEnable() {}
  /// Once, before the first frame update after its first enable (for a loaded scene: before its first frame).
  virtual void onStart() {}
  /// Every frame while active and enabled.
  virtual void onUpdate() {}
  /// Each time it stops being active and enabled.
  virtual void onDisable() {}
  /// When its object is destroyed (scene unload included).
  virtual void onDestroy() {}
  /// Trigger contacts of a collider on this object: begin, stay (every physics step), end.
  virtual void onSensorBegin(const Contact&) {}
  virtual void onSensorStay(const Contact&) {}
  virtual void onSensorEnd(const Contact&) {}
  /// A pointer press on this object's collider, and the release of that press.
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  /// The application was paused (true) or resumed (false).
  virtual void onApplicationPause(bool /*paused*/) {}

  /// Starts a resumable task owned by this component's object: it runs at once up to its first wait and ends
  /// when the object is destroyed.
  void startTask(Task task);
  /// Starts a task of another component's coroutine but owned by this one (it ends with this object).
  static void startTaskOwnedBy(SceneObject owner, Task task);
  /// Schedules a delayed call of operation `op` (by registered name) after `seconds` of game time.
  void invoke(std::string_view op, double seconds);
  /// Cancels the pending delayed calls of `op` on this component.
  void cancelInvoke(std::string_view op);
  /// Cancels every pending delayed call of this component.
  void cancelInvoke();
  /// Whether a delayed call of `op` is pending.
  bool isInvoking(std::string_view op) const;

 private:
  friend class ObjectStore;
  friend class Engine;
  SceneObject object_;
  bool enabled_ = true;
  bool loaded_ = false;
  bool enabledNow_ = false;  // last state the engine reported through onEnable/onDisable
  bool started_ = false;
  const struct TypeInfo* type_ = nullptr;
};

}  // namespace pulp
