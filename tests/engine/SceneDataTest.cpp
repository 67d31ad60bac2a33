/*
 * Checks how scene data becomes live objects: fields are filled in, paths turn into object
 * references, and button clicks call operations with the argument given in the data. Bad data must
 * give exactly one log line and leave the current scene alone. Copying an object is covered too,
 * including where the references held by the copy point. The fixture catches log lines, and the
 * Probe journal shows which calls arrived.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

class SceneDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::registerType();
    Probe::journal().clear();
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture is
    // gone.
    Log::setSink([this](std::string_view line, bool) { lines.emplace_back(line); });
    Log::setEcho(false);
  }
  void TearDown() override {
    Log::setSink({});
    Log::setEcho(true);
  }
  SceneFixture scenes;
  std::vector<std::string> lines;
};

TEST_F(SceneDataTest, FieldsReferencesAndCallsComeFromSceneData) {
  scenes.scene("A", R"({"objects": [
    {"name": "ui", "position": [10, 20], "scale": 2, "children": [
      {"name": "go", "tag": "btn", "position": [5, 0], "components": [
        {"type": "Image", "size": [100, 40], "color": "#ff000080"},
        {"type": "Button", "onClick": [
          {"target": "ui/brain", "op": "say", "arg": "hi"},
          {"target": "ui/brain", "component": "Probe", "op": "point", "arg": {"object": "ui/go"}},
          {"target": "ui/brain", "op": "add", "arg": 3}]}]},
      {"name": "brain", "components": [{"type": "Probe", "label": "b", "target": "ui/go", "count": 4}]}]}]})");
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  SceneObject go = Scenes::findActive("go");
  auto* brain = Scenes::findActive("brain").get<Probe>();
  EXPECT_EQ(brain->target, go);
  EXPECT_EQ(go.tag(), "btn");
  EXPECT_FLOAT_EQ(go.worldPosition().x, 20.0f);  // 10 + 2 * 5
  // The last two hex digits of the color are alpha: 0x80 is 128 of 255.
  EXPECT_FLOAT_EQ(go.get<Image>()->color.a, 128.0f / 255.0f);
  // This is the button's world position, so the tap runs its three calls; add brings count from
  // the 4 in the data to 7.
  engine.tap({20, 20});
  EXPECT_EQ(Ui::selectedControl(), go);
  EXPECT_EQ(brain->count, 7);
  EXPECT_NE(std::find(Probe::journal().begin(), Probe::journal().end(), "b:say hi"), Probe::journal().end());
  EXPECT_NE(std::find(Probe::journal().begin(), Probe::journal().end(), "b:point go"),
            Probe::journal().end());
  // A press outside the button's image reaches nothing; an unusable button ignores presses.
  engine.tap({200, 200});
  EXPECT_EQ(brain->count, 7);
  go.get<Button>()->interactable = false;
  engine.tap({20, 20});
  EXPECT_EQ(brain->count, 7);
}

struct BadScene {
  const char* json;
  const char* expected;  // a piece of the one error line
};

class BadSceneTest : public SceneDataTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, FailsWithOneLineNamingFileAndPathAndLoadsNothing) {
  // The order matters: the first scene is the one that starts, and the second is the one reported
  // as scene1.json.
  scenes.scene("good", R"({"objects": [{"name": "stay"}]})");
  scenes.scene("bad", GetParam().json);
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  // Drops whatever was logged during the start, so that the count below covers the failed load
  // alone.
  lines.clear();
  EXPECT_FALSE(engine.loadSceneNow("bad"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("scene1.json"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().expected), std::string::npos) << lines[0];
  EXPECT_EQ(Scenes::activeName(), "good");
  EXPECT_TRUE(Scenes::findActive("stay"));
  // The bad scenes call their first object a, so finding one would mean that part of the failed
  // scene was left behind.
  EXPECT_FALSE(Scenes::findActive("a"));
}

// Each entry has one fault, from broken JSON to an unknown key. The spellings lable and colour are
// meant, as they are the unknown names being tested; the a/b entry shows that the path to a nested
// object starts at its root.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadSceneTest,
    ::testing::Values(
        BadScene{R"({"objects": [ {"name": "a" ]})", "bad JSON"},
        BadScene{
            R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Nope"}]}]}]})",
            "a/b: unknown component type Nope"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe", "lable": "x"}]}]})",
                 "a: Probe has no field lable"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe", "target": "a/zz"}]}]})",
                 "no object at path \"a/zz\""},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Image"}, {"type": "Button",
                   "onClick": [{"target": "a", "op": "explode"}]}]}]})",
                 "has operation explode"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe"}, {"type": "Button",
                   "onClick": [{"target": "a", "op": "say", "arg": 5}]}]}]})",
                 "takes another kind of argument"},
        BadScene{R"({"objects": [{"name": "a", "components": [{"type": "Probe", "count": "many"}]}]})",
                 "a: Probe.count"},
        BadScene{R"({"objects": [{"name": "a", "colour": 1}]})", "unknown key \"colour\""}));

TEST_F(SceneDataTest, CopyKeepsFieldsAndRemapsReferencesInsideTheCopy) {
  scenes.scene("A", R"({"objects": [
    {"name": "outside"},
    {"name": "template", "tag": "fruit", "position": [7, 8], "rotation": 30, "children": [
      {"name": "inner", "components": [{"type": "Probe", "label": "in", "target": "template/mark"}]},
      {"name": "mark"},
      {"name": "pointer", "components": [{"type": "Probe", "label": "out", "target": "outside"}]}]}]})");
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  SceneObject original = Scenes::findActive("template");
  Probe::journal().clear();
  // The copy is loaded and enabled within this call; no step runs before the journal is compared.
  SceneObject copy = copyObject(original);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy.tag(), "fruit");
  EXPECT_EQ(copy.localPosition(), (Vec3{7, 8, 0}));
  EXPECT_EQ(copy.childCount(), 3);
  // Children keep their order: 0 is inner, 1 is mark, 2 is pointer.
  EXPECT_EQ(copy.child(0).get<Probe>()->target, copy.child(1));                  // inside: into the copy
  EXPECT_EQ(copy.child(2).get<Probe>()->target, Scenes::findActive("outside"));  // outside: unchanged
  EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"in:load", "in:enable", "out:load", "out:enable"}));

  // Re-parenting with and without keeping the world placement.
  SceneObject parent = Scenes::findActive("outside");
  parent.setLocalPosition({100, 0, 0});
  // With false the local position 7 stays, giving 100 + 7 = 107 in the world; with true the world
  // position stays, so the local one becomes 107.
  copy.setParent(parent, false);
  EXPECT_FLOAT_EQ(copy.worldPosition().x, 107.0f);
  copy.setParent({}, true);
  EXPECT_FLOAT_EQ(copy.worldPosition().x, 107.0f);
  EXPECT_FLOAT_EQ(copy.localPosition().x, 107.0f);
}

}  // namespace
}  // namespace pulp::test
