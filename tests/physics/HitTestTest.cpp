/*
 * Asks the physics world which colliders lie under a point and compares the object names, in
 * order, with an expected list. The scenes come from JSON text, or from a collider added in code,
 * and the probe points sit just inside or outside a shape's edge. Where an object moves, the test
 * steps the engine before it asks again.
 */
#include "PhysicsFixture.h"
#include "engine/PhysicsWorld.h"
#include "platform/Physics.h"
#include "platform/Scenes.h"

namespace pulp::test {
namespace {

using HitTest = PhysicsTest;

std::vector<std::string> namesAt(Engine& e, Vec2 point) {
  std::vector<std::string> names;
  for (SceneObject o : e.physicsWorld()->hitTest(point)) names.push_back(o.name());
  return names;
}

TEST_F(HitTest, TopmostFirstByLayerThenTreeOrderSensorsIncluded) {
  Engine& e = load({
      R"({"name": "back", "components": [{"type": "Collider", "size": [100, 100]},
         {"type": "ContactJournal", "label": "back"}],
         "children": [{"name": "kid", "components": [{"type": "Collider", "size": [20, 20], "isTrigger": true}]}]})",
      R"({"name": "later", "components": [{"type": "Collider", "size": [50, 50]}]})",
      R"({"name": "front", "layer": 2, "position": [10, 0], "components": [
         {"type": "Collider", "shape": "circle", "radius": 30}, {"type": "ContactJournal", "label": "front"}]})",
      R"({"name": "tri", "position": [200, 0], "components": [
         {"type": "Collider", "shape": "polygon", "points": [[0, 0], [40, 0], [0, 40]]}]})"});
  EXPECT_EQ(namesAt(e, {0, 0}), (std::vector<std::string>{"front", "later", "kid", "back"}));
  // The point is 45 px from the centre on both axes: inside the half size of 50 of "back", outside
  // the 25 of "later".
  EXPECT_EQ(namesAt(e, {-45, 45}), (std::vector<std::string>{"back"}));
  EXPECT_EQ(namesAt(e, {205, 5}), (std::vector<std::string>{"tri"}));
  // Relative to the corner this is (35, 35), and the slanted side runs where x + y = 40. The
  // earlier probe at (5, 5) is well within it.
  EXPECT_TRUE(namesAt(e, {235, 35}).empty());  // inside the bounding box, outside the triangle
  EXPECT_TRUE(namesAt(e, {-60, 0}).empty());

  // A tap presses and releases the colliders under it.
  e.tap({-45, 45});
  EXPECT_EQ(ContactJournal::entries(), (std::vector<std::string>{"back:down", "back:up"}));
}

TEST_F(HitTest, ShapesTakeTheObjectsScaleAndRotation) {
  Engine& e = load({R"({"name": "bar", "position": [200, 0], "rotation": 90, "components": [
                       {"type": "Collider", "size": [100, 20]}]})",
                    R"({"name": "ball", "position": [-200, 0], "scale": 2, "components": [
                       {"type": "Collider", "shape": "circle", "radius": 10, "offset": [0, 10]}]})"});
  EXPECT_EQ(namesAt(e, {200, 45}), (std::vector<std::string>{"bar"}));
  // Turned by 90 degrees, the 100 x 20 box reaches 10 px sideways and 50 px up, so 45 px hits
  // above the centre and misses beside it.
  EXPECT_TRUE(namesAt(e, {245, 0}).empty());
  EXPECT_EQ(namesAt(e, {-200, 38}), (std::vector<std::string>{"ball"}));  // centre at 20, radius 20
  // The scaled circle spans y from 0 to 40. If only the radius were scaled it would span -10 to
  // 30, and this probe would hit.
  EXPECT_TRUE(namesAt(e, {-200, -5}).empty());
}

class FollowTest : public PhysicsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FollowTest, StaticAndKinematicCollidersFollowTheirObjectsAndParents) {
  const std::string body = GetParam();
  // The empty parameter leaves the Body component out, which covers a collider on its own.
  const std::string extra = body.empty() ? "" : R"(, {"type": "Body", "bodyType": ")" + body + R"("})";
  Engine& e = load({R"({"name": "rig", "children": [{"name": "pad", "components": [
                       {"type": "Collider", "size": [20, 20]})" +
                    extra + "]}]}"});
  SceneObject rig = Scenes::findActive("rig");
  SceneObject pad = Scenes::findActive("pad");
  pad.setLocalPosition({100, 0, 0});
  e.step();
  EXPECT_EQ(namesAt(e, {100, 0}), (std::vector<std::string>{"pad"}));
  rig.setLocalPosition({0, 200, 0});
  rig.setLocalScale({3, 3, 1});
  e.step();
  EXPECT_TRUE(namesAt(e, {100, 0}).empty());
  // The parent's scale of 3 puts the pad at x = 300. The 25 px probe lies beyond the unscaled half
  // width of 10, so it checks size as well as position.
  EXPECT_EQ(namesAt(e, {300 + 25, 200}), (std::vector<std::string>{"pad"}));  // 30 px half width now
  EXPECT_EQ(pad.worldPosition().y, 200.0f);                                   // no gravity on these
}

INSTANTIATE_TEST_SUITE_P(Kinds, FollowTest, ::testing::Values("", "static", "kinematic"));

TEST_F(HitTest, ACollidersFieldsChangedInCodeTakeEffectOnRefresh) {
  Engine& e = load({});
  SceneObject made = createObject("made");
  auto* collider = made.add<Collider>();  // a 100 px box with the default fields
  EXPECT_EQ(namesAt(e, {40, 0}), (std::vector<std::string>{"made"}));
  collider->shape = "circle";
  collider->radius = 10;
  collider->refresh();
  EXPECT_TRUE(namesAt(e, {40, 0}).empty());
  EXPECT_EQ(namesAt(e, {5, 0}), (std::vector<std::string>{"made"}));
}

}  // namespace
}  // namespace pulp::test
