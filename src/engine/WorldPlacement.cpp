/*
 * Finds a node's world placement by recursing up to the root, then combining each parent's
 * placement with the local values on the way back.
 */
#include "engine/WorldPlacement.h"

#include <cmath>

namespace pulp {

WorldPlacement WorldPlacement::of(const ObjectStore::Node* n) {
  if (!n) return {};
  const ObjectStore& store = ObjectStore::instance();
  WorldPlacement parent;
  if (n->parent >= 0) parent = of(store.node(store.handleOf(static_cast<std::uint32_t>(n->parent))));
  const float lx = n->position.x * parent.sx;
  const float ly = n->position.y * parent.sy;
  float c = 1, s = 0;  // most parents are not turned: spare the two calls (cos 0 and sin 0 are exact)
  if (parent.rotation != 0) {
    c = std::cos(parent.rotation * kDegToRad);
    s = std::sin(parent.rotation * kDegToRad);
  }
  WorldPlacement w;
  // A child at (3, 0) under a parent at (10, 0), scaled by 2 and turned 90 degrees, lands at (10,
  // 6).
  w.x = parent.x + c * lx - s * ly;
  w.y = parent.y + s * lx + c * ly;
  w.z = parent.z + n->position.z;
  w.rotation = parent.rotation + n->euler.z;
  w.sx = parent.sx * n->scale.x;
  w.sy = parent.sy * n->scale.y;
  return w;
}

}  // namespace pulp
