#include "engine/PhysicsWorld.h"

namespace pulp {

// Placeholder until the Box2D world lands.
std::unique_ptr<PhysicsWorld> makeBox2DWorld(Vec2) {
  return nullptr;
}

}  // namespace pulp
