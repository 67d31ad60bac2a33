#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace pulp {

/// A 2D collision shape on its scene object, in canvas px local to the object; the object's world scale
/// scales it and its world rotation turns it. On an object without an enabled Body it is static (it follows
/// its object when the object moves). A trigger (sensor) collides with nothing: it reports contact begins,
/// stays (every physics step) and ends to every enabled component of its object and of the other object.
///
/// Shapes and their fields:
/// - "box": `size` (full width and height), centred on `offset`.
/// - "circle": `radius` around `offset` (the larger of the two scale factors scales it).
/// - "polygon": `points`, 3 to 8 of them, convex (their hull is used), moved by `offset`.
/// - "chain": `points`, 2 or more, an open one-sided line. Only the side to the right of the direction of
///   travel collides (y up). For a cup, run the points clockwise around its inside: top of the right wall,
///   down to the floor, along the floor to the left, up the left wall. Pieces pass through from the other
///   side. A mirrored object (negative scale product) keeps the same inside.
/// - "edge": `points`, 2 or more, a two-sided line through them.
/// Bad shape data (too few or too many points, a zero size, an unknown shape) logs one line and leaves the
/// collider without a shape.
class Collider : public Component {
 public:
  std::string shape = "box";  ///< "box", "circle", "polygon", "chain" or "edge"
  Vec2 size{100, 100};        ///< box: width and height, px
  float radius = 50;          ///< circle: radius, px
  std::vector<Vec2> points;   ///< polygon, chain, edge: px, local to the object (before `offset`)
  Vec2 offset;                ///< shape centre (box, circle) or shift (point shapes), px
  bool isTrigger = false;     ///< a sensor: reports contacts, never collides
  float friction = 0.4f;      ///< Coulomb friction, usually 0 to 1
  float bounciness = 0;       ///< restitution, 0 (no bounce) to 1 (elastic)
  float density = 1;          ///< kg per square metre (100 px = 1 m); gives a dynamic body its mass

  /// Fields are read when the collider is enabled; call this after changing them on an enabled collider to
  /// rebuild its shape.
  void refresh();

  /// Adds the shape to its object's body (making a static one when the object has no Body).
  void onEnable() override;
  /// Removes the shape; a static body without shapes left is removed.
  void onDisable() override;
  /// Same as onDisable: the shape goes with its object.
  void onDestroy() override;
  /// Registers the fields above under their own names.
  static void describe(TypeBuilder<Collider>& type);
};

/// Makes its object's colliders move: a dynamic body falls with gravity and collides, and after each
/// physics step writes its world position and rotation back to the object. Static and kinematic bodies
/// follow their object instead (moved to it before each step: a jump, so they push pieces only by overlap).
/// One body per object: colliders on child objects make bodies of their own. Setting a dynamic body's
/// object's own position, rotation or scale from game code moves the body there before the next step (a
/// spawned piece placed by code starts where it was put).
class Body : public Component {
 public:
  /// "dynamic", "static" or "kinematic"; anything else logs and is dynamic. Scene data calls it "bodyType",
  /// as "type" there names the component type.
  std::string type = "dynamic";
  float gravityScale = 1;        ///< factor on the world's gravity
  float linearDamping = 0;       ///< per second; slows movement
  float angularDamping = 0.05f;  ///< per second; a little, so round pieces stop rolling and can sleep
  bool fixedRotation = false;    ///< never turns

  /// Fields are read when the body is enabled; call this after changing them on an enabled body.
  void refresh();

  /// Makes the body at the object's world placement (its colliders join it).
  void onEnable() override;
  /// Removes the body; colliders left on the object stay as a static body.
  void onDisable() override;
  /// Same as onDisable: the body goes with its object.
  void onDestroy() override;
  /// Registers the fields above under their own names.
  static void describe(TypeBuilder<Body>& type);
};

}  // namespace pulp
