#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace pulp {

/// Something to draw: an Image or a TextLabel on an active object, in draw order (by layer, then tree order).
struct DrawItem {
  SceneObject object;
  Component* component;  // valid until the end of the frame
  int layer;
  int order;
};

/// Every enabled Image and TextLabel on an active object, in the order they are drawn (back to front).
/// `out` is reused to spare allocations.
void collectDrawList(std::vector<DrawItem>& out);

/// The on-screen rectangle of an image: centre, half extents (canvas units).
struct ImageRect {
  Vec2 centre;
  Vec2 half;
  bool contains(Vec2 p) const;
};
ImageRect rectOf(SceneObject object, Vec2 size);

}  // namespace pulp
