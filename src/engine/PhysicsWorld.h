#pragma once
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace pulp {

/// The 2D physics of the loaded scenes (Box2D): bodies come from the Collider and Body components, sensors
/// give trigger contacts. Scene units are logical pixels; Box2D works in metres (kPixelsPerMetre).
class PhysicsWorld {
 public:
  static constexpr float kPixelsPerMetre = 100.0f;
  virtual ~PhysicsWorld() = default;
  /// Steps the world by `seconds`, moves the objects of dynamic bodies, then reports trigger contacts:
  /// begins and ends as they happen and a stay for every overlapping pair, every step.
  virtual void step(float seconds) = 0;
  /// Steps the bodies alone: no following of moved objects, no write-back, no reports delivered. This is the
  /// floor a benchmark holds step() against, on the very same bodies; the objects catch up at the next step(),
  /// which also reports the contacts that began or ended meanwhile.
  virtual void stepBodiesOnly(float seconds) = 0;
  /// Objects whose collider contains `point` (canvas units), topmost first.
  virtual std::vector<SceneObject> hitTest(Vec2 point) const = 0;
  /// Number of bodies in the world; tests and benchmarks read it.
  virtual int bodyCount() const = 0;
  /// Number of dynamic bodies that are awake (moving or about to); tests and benchmarks read it.
  virtual int awakeBodyCount() const = 0;
};

/// The Box2D world; defined with the collider components.
std::unique_ptr<PhysicsWorld> makeBox2DWorld(Vec2 gravity);

}  // namespace pulp
