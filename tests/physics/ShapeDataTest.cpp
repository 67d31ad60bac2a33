/*
 * Feeds colliders and bodies unusual field values and checks what the physics world makes of them.
 * Unusable shapes must give one log line and no shape, while valid but awkward point lists must
 * log nothing. An unknown body type must log once and still fall. The captured log lines and the
 * bodies' later positions are the evidence.
 */
#include "PhysicsFixture.h"
#include "engine/PhysicsWorld.h"
#include "platform/Scenes.h"

namespace pulp::test {
namespace {

struct BadShape {
  const char* name;
  const char* collider;  // the Collider's fields after "type"
};

class BadShapeTest : public PhysicsTest, public ::testing::WithParamInterface<BadShape> {};

// Box2D asserts on these; the collider logs one line naming its object and stays without a shape instead.
TEST_P(BadShapeTest, LogsOneLineAndMakesNoShape) {
  Engine& e = load({std::string(R"({"name": "odd", "components": [{"type": "Collider", )") +
                        GetParam().collider + R"(}, {"type": "Body"}]})",
                    box("floor", 0, -100, 400, 20, false)});
  // This stops the test if there is no line, because the next check reads the first one.
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("\"odd\""), std::string::npos) << logLines[0];
  // The floor covers y from -110 to -90, so only the odd object could answer at the origin.
  EXPECT_TRUE(e.physicsWorld()->hitTest({0, 0}).empty());
  e.run(0.5);  // a body without a shape falls through everything, harmlessly
  // The floor's static body counts too, and the shapeless one stays in the world.
  EXPECT_EQ(e.physicsWorld()->bodyCount(), 2);
}

// Box2D takes 3 to 8 polygon points, so two and nine fall on either side of that range. Other
// cases have enough points but no area: one rises only 0.001 px over 30 px, another keeps its
// three points within 0.1 px.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShapeTest,
    ::testing::Values(
        BadShape{"PolygonOfTwo", R"("shape": "polygon", "points": [[0, 0], [10, 0]])"},
        BadShape{"PolygonOfNine", R"("shape": "polygon", "points": [[10, 0], [8, 6], [3, 9], [-3, 9], [-8, 6],
                   [-10, 0], [-8, -6], [0, -10], [8, -6]])"},
        BadShape{"PolygonOnALine",
                 R"("shape": "polygon", "points": [[0, 0], [10, 0], [20, 0], [30, 0.001]])"},
        BadShape{"PolygonOfOnePoint", R"("shape": "polygon", "points": [[5, 5], [5, 5], [5.1, 5]])"},
        BadShape{"ZeroBox", R"("size": [0, 20])"},
        BadShape{"ZeroCircle", R"("shape": "circle", "radius": 0)"},
        BadShape{"ChainOfOnePoint", R"("shape": "chain", "points": [[0, 0], [0.1, 0]])"},
        BadShape{"EdgeWithoutPoints", R"("shape": "edge")"}, BadShape{"UnknownShape", R"("shape": "blob")"},
        BadShape{"NegativeDensity", R"("shape": "circle", "radius": 10, "density": -1)"}),
    [](const auto& tested) { return std::string(tested.param.name); });

using ShapeDataTest = PhysicsTest;

// The cup repeats (300, -100) in its chain. The piece starts between its walls and must still be
// above the bottom at y = -100 after a second.
TEST_F(ShapeDataTest, EightPointsAndRepeatedChainPointsAreFine) {
  Engine& e = load({R"({"name": "octagon", "components": [{"type": "Collider", "shape": "polygon",
                       "points": [[10, 0], [7, 7], [0, 10], [-7, 7], [-10, 0], [-7, -7], [0, -10], [7, -7]]}]})",
                    R"({"name": "cup", "components": [{"type": "Collider", "shape": "chain",
                       "points": [[300, 0], [300, -100], [300, -100], [200, -100], [200, 0]]}]})",
                    piece("p", 250, 0)});
  EXPECT_TRUE(logLines.empty());
  EXPECT_EQ(e.physicsWorld()->hitTest({0, 0}).size(), 1u);
  e.run(1.0);
  EXPECT_GT(Scenes::findActive("p").worldPosition().y, -100.0f);
}

TEST_F(ShapeDataTest, AnUnknownBodyTypeLogsAndIsDynamic) {
  Engine& e = load({R"({"name": "odd", "components": [{"type": "Collider", "shape": "circle", "radius": 5},
                       {"type": "Body", "bodyType": "floaty"}]})"});
  ASSERT_EQ(logLines.size(), 1u);
  e.run(0.5);
  // Only a dynamic body falls, so the drop of more than 50 px shows which type was used.
  EXPECT_LT(Scenes::findActive("odd").worldPosition().y, -50.0f);
}

}  // namespace
}  // namespace pulp::test
