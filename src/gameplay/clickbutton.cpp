/*
 * Shifts the current scale by a fixed step, so each press needs one matching release to restore
 * it.
 */
#include "gameplay/clickbutton.h"

namespace pulp {

void clickbutton::onPointerDown() {
  const Vec3 s = object().localScale();
  object().setLocalScale({s.x - 0.1f, s.y - 0.1f, s.z - 0.1f});
}

void clickbutton::onPointerUp() {
  const Vec3 s = object().localScale();
  object().setLocalScale({s.x + 0.1f, s.y + 0.1f, s.z + 0.1f});
}

}  // namespace pulp
