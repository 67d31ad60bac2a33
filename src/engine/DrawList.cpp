/*
 * Flattens the object tree into a draw list and computes image rectangles for hit tests. walk()
 * visits a parent before its children, and a sort by layer follows.
 */
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/ObjectStore.h"
#include "platform/Ui.h"

namespace pulp {
namespace {
void walk(SceneObject o, int layer, std::vector<DrawItem>& out) {
  const auto* n = ObjectStore::instance().node(o);
  if (!n || !n->activeInHierarchy) return;
  // A node without its own layer inherits the one passed down: a child of a layer 2 node also gets
  // 2.
  if (n->layer) layer = *n->layer;
  for (Component* c : n->components) {
    if (!c->enabled()) continue;
    if (dynamic_cast<Image*>(c) || dynamic_cast<TextLabel*>(c)) {
      out.push_back({o, c, layer, static_cast<int>(out.size())});
    }
  }
  for (std::size_t i = 0; i < n->children.size(); ++i) {
    walk(ObjectStore::instance().handleOf(n->children[i]), layer, out);
  }
}
}  // namespace

void collectDrawList(std::vector<DrawItem>& out) {
  out.clear();
  ObjectStore& store = ObjectStore::instance();
  for (auto r : store.roots()) walk(store.handleOf(r), 0, out);
  // The sort must be stable to keep tree order within a layer.
  std::stable_sort(out.begin(), out.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.layer < b.layer; });
}

bool ImageRect::contains(Vec2 p) const {
  return std::fabs(p.x - centre.x) <= half.x && std::fabs(p.y - centre.y) <= half.y;
}

ImageRect rectOf(SceneObject object, Vec2 size) {
  const Vec3 p = object.worldPosition();
  const Vec2 s = object.worldScale();
  // Mirrored objects have negative scale: width 10 at scale -2 gives half extent 10, where -10
  // would make contains() always false.
  return {{p.x, p.y}, {std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2}};
}

}  // namespace pulp
