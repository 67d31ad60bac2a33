#include <cmath>

#include "PhysicsFixture.h"
#include "engine/PhysicsWorld.h"
#include "platform/Physics.h"
#include "platform/Scenes.h"

namespace pulp::test {
namespace {

using BodyTest = PhysicsTest;

// After n steps of 1/60 s from rest the world's integrator has fallen g * dt^2 * n (n + 1) / 2.
float fallAfter(int steps) {
  return 980.0f / 3600.0f * static_cast<float>(steps * (steps + 1)) / 2.0f;
}

TEST_F(BodyTest, ADynamicBodysObjectFollowsTheBodyEvenUnderATurnedParent) {
  Engine& e = load(
      {piece("free", 0, 0), R"({"name": "holder", "position": [200, 100], "rotation": 90, "children": [)" +
                                piece("held", 0, 0) + "]}"});
  SceneObject free = Scenes::findActive("free");
  SceneObject held = Scenes::findActive("held");
  e.run(1.0);
  EXPECT_NEAR(free.worldPosition().y, -fallAfter(60), 0.5f);
  EXPECT_NEAR(free.worldPosition().x, 0.0f, 0.01f);
  // The child's world position falls straight down; its local position runs along the turned parent's x.
  EXPECT_NEAR(held.worldPosition().x, 200.0f, 0.01f);
  EXPECT_NEAR(held.worldPosition().y, 100.0f - fallAfter(60), 0.5f);
  EXPECT_NEAR(held.localPosition().x, -fallAfter(60), 0.5f);
  EXPECT_NEAR(held.worldRotation(), 90.0f, 0.01f);
}

TEST_F(BodyTest, TheBodyTurnsItsObject) {
  // A square dropped into a right-angled valley settles with a corner down, turned by 45 degrees.
  Engine& e = load({R"({"name": "valley", "components": [{"type": "Collider", "shape": "edge",
                       "points": [[-200, 200], [0, 0], [200, 200]]}]})",
                    R"({"name": "square", "position": [3, 80], "components": [
                       {"type": "Collider", "size": [24, 24]}, {"type": "Body"}]})"});
  e.run(2.0);
  const SceneObject square = Scenes::findActive("square");
  EXPECT_NEAR(square.worldPosition().x, 0.0f, 1.0f);
  const float rotation = square.worldRotation();
  EXPECT_NEAR(std::fabs(std::remainder(rotation, 90.0f)), 45.0f, 0.5f);
}

TEST_F(BodyTest, GameCodeThatMovesADynamicObjectMovesItsBody) {
  Engine& e = load({piece("p", 0, 0)});
  SceneObject p = Scenes::findActive("p");
  e.run(0.5);
  p.setLocalPosition({-100, 300, 0});
  p.setLocalEuler({0, 0, 45});
  e.step();
  // It goes on falling from where it was put, at the speed it had.
  EXPECT_NEAR(p.worldPosition().x, -100.0f, 0.01f);
  EXPECT_LT(p.worldPosition().y, 300.0f);
  EXPECT_GT(p.worldPosition().y, 300.0f - 20.0f);
  EXPECT_NEAR(p.worldRotation(), 45.0f, 0.01f);
}

struct CupCase {
  const char* name;
  std::string cup;  // the cup object: a floor at y -200 and walls at x -100 and 100 up to y -50
  bool holds;
};

class CupTest : public PhysicsTest, public ::testing::WithParamInterface<CupCase> {};

TEST_P(CupTest, PiecesComeToRestInsideAStaticCup) {
  std::vector<std::string> objects{GetParam().cup};
  for (int i = 0; i < 6; ++i) {
    objects.push_back(piece("p" + std::to_string(i), -60.0f + 24.0f * static_cast<float>(i),
                            50.0f + 30.0f * static_cast<float>(i), "fruit", i % 2 == 1));
  }
  Engine& e = load(objects);
  e.run(4.0);
  std::vector<Vec3> before;
  for (int i = 0; i < 6; ++i) before.push_back(Scenes::findActive("p" + std::to_string(i)).worldPosition());
  e.run(0.5);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = Scenes::findActive("p" + std::to_string(i)).worldPosition();
    if (!GetParam().holds) {
      EXPECT_LT(p.y, -400.0f);
      continue;
    }
    EXPECT_GT(p.x, -100.0f);
    EXPECT_LT(p.x, 100.0f);
    EXPECT_GT(p.y, -200.0f);
    EXPECT_LT(p.y, -150.0f);
    EXPECT_NEAR(p.x, before[i].x, 0.5f);
    EXPECT_NEAR(p.y, before[i].y, 0.5f);
  }
}

const std::string kClockwise = "[[100, -50], [100, -200], [-100, -200], [-100, -50]]";
const std::string kCounterClockwise = "[[-100, -50], [-100, -200], [100, -200], [100, -50]]";

std::string chainCup(const std::string& points, const std::string& scale = "1") {
  return R"({"name": "cup", "scale": )" + scale + R"(, "components": [{"type": "Collider", "shape": "chain",
            "points": )" +
         points + "}]}";
}

INSTANTIATE_TEST_SUITE_P(
    Cups, CupTest,
    ::testing::Values(CupCase{"ChainClockwise", chainCup(kClockwise), true},
                      CupCase{"ChainMirrored", chainCup(kClockwise, "[-1, 1]"), true},
                      CupCase{"ChainTheWrongWayRound", chainCup(kCounterClockwise), false},
                      CupCase{"Boxes", R"({"name": "cup", "position": [0, -210], "components": [
                  {"type": "Collider", "size": [220, 20]},
                  {"type": "Collider", "size": [20, 170], "offset": [-110, 85]},
                  {"type": "Collider", "size": [20, 170], "offset": [110, 85]}]})",
                              true}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(BodyTest, BodiesComeAndGoWithTheirObjectsAndComponents) {
  Engine& e = load({piece("p", 0, 0), box("wall", 300, 0, 20, 200, false)});
  PhysicsWorld& world = *e.physicsWorld();
  SceneObject p = Scenes::findActive("p");
  SceneObject wall = Scenes::findActive("wall");
  EXPECT_EQ(world.bodyCount(), 2);

  p.setActive(false);
  EXPECT_EQ(world.bodyCount(), 1);
  p.setActive(true);
  EXPECT_EQ(world.bodyCount(), 2);

  // Without its Body the piece's collider stays as a static one: it stops falling.
  e.step();
  p.get<Body>()->setEnabled(false);
  EXPECT_EQ(world.bodyCount(), 2);
  const float y = p.worldPosition().y;
  e.run(0.5);
  EXPECT_EQ(p.worldPosition().y, y);
  p.get<Body>()->setEnabled(true);
  e.run(0.5);
  EXPECT_LT(p.worldPosition().y, y - 50);

  // A static body goes with its last collider.
  wall.get<Collider>()->setEnabled(false);
  EXPECT_EQ(world.bodyCount(), 1);

  p.destroy();
  EXPECT_EQ(world.bodyCount(), 1);  // destroys wait for the end of the frame
  e.step();
  EXPECT_EQ(world.bodyCount(), 0);

  wall.get<Collider>()->setEnabled(true);
  EXPECT_EQ(world.bodyCount(), 1);
  ASSERT_TRUE(e.loadSceneNow("Physics"));
  EXPECT_EQ(world.bodyCount(), 2);  // the old scene's wall went, the reloaded scene brought two
}

}  // namespace
}  // namespace pulp::test
