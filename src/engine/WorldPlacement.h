#pragma once
#include <cmath>

#include "engine/ObjectStore.h"

namespace pulp {

/// Where an object is in the world: each parent scales, then rotates, then moves its children.
struct WorldPlacement {
  float x = 0, y = 0, z = 0, rotation = 0, sx = 1, sy = 1;

  /// The world placement of a node (its parents' included); the identity for a null node.
  static WorldPlacement of(const ObjectStore::Node* n);

  /// The local position under this placement of a point given in world units (its inverse, as a parent).
  Vec3 toLocal(Vec3 world) const {
    const float dx = world.x - x;
    const float dy = world.y - y;
    float c = 1, s = 0;  // most parents are not turned: spare the two calls (cos 0 and sin 0 are exact)
    if (rotation != 0) {
      c = std::cos(-rotation * kDegToRad);
      s = std::sin(-rotation * kDegToRad);
    }
    const float lx = c * dx - s * dy;
    const float ly = s * dx + c * dy;
    return {sx != 0 ? lx / sx : lx, sy != 0 ? ly / sy : ly, world.z - z};
  }

  static constexpr float kDegToRad = 3.14159265358979f / 180.0f;
};

}  // namespace pulp
