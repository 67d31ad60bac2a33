#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/PhysicsWorld.h"
#include "platform/Scenes.h"

namespace pulp::test {
namespace {

int countOf(const std::vector<std::string>& list, const std::string& entry) {
  return static_cast<int>(std::count(list.begin(), list.end(), entry));
}

// A fill line (a thin trigger) lying on a floor; a piece dropped onto the floor comes to rest across the
// line.
std::vector<std::string> lineOnFloor(const std::string& pieceTag) {
  return {box("line", 0, 0, 200, 4, true), box("floor", 0, -20, 200, 20, false), piece("p", 0, 60, pieceTag)};
}

class TriggerTagTest : public PhysicsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TriggerTagTest, BeginThenAStayEveryStepThenEndWhenMovedAway) {
  const std::string tag = GetParam();
  Engine& e = load(lineOnFloor(tag));
  e.run(1.5);
  std::vector<std::string> line = ContactJournal::of("line");
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.front(), "begin " + tag + "@p");
  EXPECT_EQ(countOf(line, "stay " + tag + "@p"), static_cast<int>(line.size()) - 1);
  // Both sides hear the contact, each with the other's tag; the solid floor reports nothing.
  const std::vector<std::string> own = ContactJournal::of("p");
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.front(), "begin line@line");
  EXPECT_TRUE(ContactJournal::of("floor").empty());

  const int stays = countOf(line, "stay " + tag + "@p");
  for (int i = 0; i < 10; ++i) e.step();
  EXPECT_EQ(countOf(ContactJournal::of("line"), "stay " + tag + "@p"), stays + 10);

  Scenes::findActive("p").setLocalPosition({400, 60, 0});
  e.step();
  line = ContactJournal::of("line");
  EXPECT_EQ(line.back(), "end " + tag + "@p");
  EXPECT_EQ(ContactJournal::of("p").back(), "end line@line");
  e.run(0.5);
  EXPECT_EQ(ContactJournal::of("line").size(), line.size());
}

INSTANTIATE_TEST_SUITE_P(Tags, TriggerTagTest, ::testing::Values("fruit", "stone", ""));

using TriggerEndTest = PhysicsTest;

TEST_F(TriggerEndTest, APieceDeactivatedOrDestroyedOnALineEndsItsContact) {
  Engine& e = load({box("line", 0, 0, 200, 4, true), box("floor", 0, -20, 200, 20, false),
                    piece("a", -50, 30), piece("b", 50, 30)});
  e.run(1.0);
  ASSERT_EQ(e.physicsWorld()->bodyCount(), 4);
  SceneObject a = Scenes::findActive("a");
  SceneObject b = Scenes::findActive("b");
  a.setActive(false);
  b.destroy();
  e.step();  // b goes at the end of this frame
  e.step();
  const std::vector<std::string> line = ContactJournal::of("line");
  EXPECT_EQ(countOf(line, "end fruit@a"), 1);
  EXPECT_EQ(countOf(line, "end fruit@"), 1);  // b's object is gone by the report; its tag is kept
  EXPECT_EQ(e.physicsWorld()->bodyCount(), 2);
  // Nothing more about either piece after its end.
  const auto lastStay = std::find(line.rbegin(), line.rend(), "stay fruit@a");
  const auto endA = std::find(line.rbegin(), line.rend(), "end fruit@a");
  EXPECT_LT(endA - line.rbegin(), lastStay - line.rbegin());
  e.run(0.2);
  EXPECT_EQ(ContactJournal::of("line").size(), line.size());
}

struct RemovalCase {
  const char* onBegin;
  int bodiesLeft;  // the line's and those of the pieces that keep theirs
};

class RemovalInReportTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalInReportTest, TakingPiecesOutFromInsideAReportIsSafe) {
  // The line takes out every piece that touches it while the other reports of the same step still wait:
  // those about a removed piece are dropped, and its end follows.
  Engine& e =
      load({R"({"name": "line", "components": [{"type": "Collider", "size": [300, 4], "isTrigger": true},
                      {"type": "ContactJournal", "label": "line", "onBegin": ")" +
                std::string(GetParam().onBegin) + R"("}]})",
            piece("a", -60, 30), piece("b", 0, 30), piece("c", 60, 30)});
  SceneObject a = Scenes::findActive("a");
  e.run(1.0);
  EXPECT_EQ(e.physicsWorld()->bodyCount(), GetParam().bodiesLeft);
  const std::vector<std::string> line = ContactJournal::of("line");
  for (const char* name : {"a", "b", "c"}) {
    SCOPED_TRACE(name);
    const std::string who = std::string("fruit@") + name;
    EXPECT_EQ(countOf(line, "begin " + who), 1);
    EXPECT_EQ(countOf(line, "stay " + who), 0);
    ASSERT_EQ(countOf(line, "end " + who), 1);
    EXPECT_LT(std::find(line.begin(), line.end(), "begin " + who) - line.begin(),
              std::find(line.begin(), line.end(), "end " + who) - line.begin());
  }
  if (GetParam().onBegin != std::string("deactivate")) return;
  // A piece brought back is a body again where it was, and the line takes it out again.
  ContactJournal::entries().clear();
  a.setActive(true);
  EXPECT_EQ(e.physicsWorld()->bodyCount(), 2);
  e.step();
  EXPECT_EQ(ContactJournal::of("line"), (std::vector<std::string>{"begin fruit@a", "end fruit@a"}));
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(e.physicsWorld()->bodyCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Removals, RemovalInReportTest,
                         ::testing::Values(RemovalCase{"deactivate", 1}, RemovalCase{"dropBody", 4}),
                         [](const auto& tested) { return std::string(tested.param.onBegin); });

// The benchmarks' floor: bodies stepped alone leave their objects where they were and report nothing until
// the next whole step, which moves the objects and reports what began meanwhile; a body at rest sleeps.
TEST_F(TriggerEndTest, BodiesSteppedAloneCatchUpAtTheNextWholeStep) {
  Engine& e = load(lineOnFloor("fruit"));
  PhysicsWorld& world = *e.physicsWorld();
  SceneObject p = Scenes::findActive("p");
  const Vec3 start = p.worldPosition();
  EXPECT_EQ(world.awakeBodyCount(), 1);
  for (int i = 0; i < 60; ++i) world.stepBodiesOnly(1.0f / 60.0f);
  EXPECT_EQ(p.worldPosition(), start);
  EXPECT_TRUE(ContactJournal::of("line").empty());
  e.step();
  EXPECT_LT(p.worldPosition().y, 20.0f);
  EXPECT_EQ(ContactJournal::of("line").front(), "begin fruit@p");
  e.run(5.0);
  EXPECT_EQ(world.awakeBodyCount(), 0);
}

}  // namespace
}  // namespace pulp::test
