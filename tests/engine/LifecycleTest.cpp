/*
 * Pins down the order in which components are loaded, enabled, started, disabled and destroyed,
 * and the frame in which scene changes take effect. Probe components write these steps into a
 * shared journal, which the tests compare with the expected sequence. Loading and enabling happen
 * inside the call that activates an object; starting waits for the next step, while destruction
 * and scene swaps wait for the end of a step.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/Engine.h"
#include "platform/Scenes.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::registerType();
    // The journal is static, so entries of an earlier test would still be in it.
    Probe::journal().clear();
  }
  SceneFixture scenes;
};

TEST_F(LifecycleTest, LoadEnableThenStartBeforeTheFirstFrameUpdate) {
  scenes.scene("A", R"({"objects": [
    {"name": "root", "components": [{"type": "Probe", "label": "root"}], "children": [
      {"name": "kid", "components": [{"type": "Probe", "label": "kid"}]},
      {"name": "sleeper", "active": false, "components": [{"type": "Probe", "label": "sleeper"}]}
    ]}]})");
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  // The parent is both loaded and enabled before its child gets its turn; sleeper is missing
  // because it is inactive.
  EXPECT_EQ(Probe::journal(),
            (std::vector<std::string>{"root:load", "root:enable", "kid:load", "kid:enable"}));
  engine.step();
  EXPECT_EQ(Probe::journal().back(), "kid:start");
  auto* kid = Scenes::findActive("kid").get<Probe>();
  EXPECT_EQ(kid->updates, 1);

  // An inactive object's components load only when it first becomes active; they start before their update.
  Probe::journal().clear();
  // Reached by index through its parent, as a lookup of active objects would not find it.
  SceneObject sleeper = Scenes::findActive("root").child(1);
  sleeper.setActive(true);
  EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"sleeper:load", "sleeper:enable"}));
  engine.step();
  EXPECT_EQ(Probe::journal().back(), "sleeper:start");

  // Deactivating a parent disables its whole subtree, parents first.
  Probe::journal().clear();
  Scenes::findActive("root").setActive(false);
  EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"root:disable", "kid:disable", "sleeper:disable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirst) {
  scenes.scene("A", R"({"objects": [{"name": "root", "components": [{"type": "Probe", "label": "root"}],
    "children": [{"name": "kid", "components": [{"type": "Probe", "label": "kid"}]}]}]})");
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  SceneObject root = Scenes::findActive("root");
  SceneObject kid = root.child(0);
  engine.step();
  Probe::journal().clear();
  root.destroy();
  EXPECT_TRUE(root.alive());
  EXPECT_TRUE(Probe::journal().empty());
  engine.step();
  EXPECT_FALSE(root.alive());
  EXPECT_FALSE(kid.alive());
  // Disabling runs from the parent down and is complete before destroying runs from the child up,
  // so a child's destroy step comes before its parent's.
  EXPECT_EQ(Probe::journal(),
            (std::vector<std::string>{"root:disable", "kid:disable", "kid:destroy", "root:destroy"}));
  EXPECT_EQ(kid.name(), "");  // an old handle reads as empty
}

TEST_F(LifecycleTest, SceneLoadsTakeEffectAtTheEndOfTheFrameAndPersistentObjectsSurvive) {
  scenes.scene("A", R"({"objects": [{"name": "keeper", "components": [{"type": "Probe", "label": "keeper"}]},
                                    {"name": "local", "components": [{"type": "Probe", "label": "local"}]}]})");
  scenes.scene("B",
               R"({"objects": [{"name": "fresh", "components": [{"type": "Probe", "label": "fresh"}]}]})");
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  SceneObject keeper = Scenes::findActive("keeper");
  keeper.markPersistent();
  Scenes::load("B");
  // The load is only a request until the step ends, so the old scene still answers here.
  EXPECT_TRUE(Scenes::findActive("local"));
  EXPECT_EQ(Scenes::activeName(), "A");
  engine.step();
  EXPECT_EQ(Scenes::activeName(), "B");
  EXPECT_FALSE(Scenes::findActive("local"));
  EXPECT_TRUE(Scenes::findActive("fresh"));
  EXPECT_TRUE(keeper.alive());
  // Loading by build index, and reloading the active scene by name, both make new objects.
  SceneObject fresh = Scenes::findActive("fresh");
  Scenes::load(Scenes::activeName());
  engine.step();
  EXPECT_FALSE(fresh.alive());
  EXPECT_TRUE(Scenes::findActive("fresh"));
  // Index 0 is A, the scene added first. Its data names a keeper too, so only the old handle can
  // tell that the persistent one survived.
  Scenes::load(0);
  engine.step();
  EXPECT_TRUE(Scenes::findActive("local"));
  EXPECT_TRUE(keeper.alive());
}

TEST_F(LifecycleTest, BackgroundLoadReportsProgressThenDone) {
  scenes.scene("A", R"({"objects": []})");
  scenes.scene("B", R"({"objects": [{"name": "b"}]})");
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  SceneLoadPtr load = Scenes::loadInBackground("B");
  EXPECT_FALSE(load->done());
  engine.step();
  EXPECT_FALSE(load->done());
  // After one step the swap is still to come: progress is past half, yet done is false. The second
  // step swaps the scene and sets done.
  EXPECT_GT(load->progress(), 0.5f);
  engine.step();
  EXPECT_TRUE(load->done());
  EXPECT_EQ(Scenes::activeName(), "B");
}

}  // namespace
}  // namespace pulp::test
