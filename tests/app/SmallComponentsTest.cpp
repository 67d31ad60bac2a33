/*
 * Drives two scene buttons through taps and checks what their operations do to the object tree.
 * The first makes the inactive Group active, which brings its child Retry within reach of a lookup
 * by name; the other removes Fader with all that hangs under it. Both run in one engine, and the
 * log must hold no errors at the end.
 */
#include <gtest/gtest.h>

#include "app/AppTestKit.h"
#include "engine/Engine.h"
#include "game/GameComponents.h"
#include "platform/Scenes.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

TEST(SmallComponents, EnableBtnzShowsItsGroupAndDestroyFadingObjTakesTheWholeFader) {
  registerGameComponents();
  LogCapture log;
  SceneFixture scenes;
  scenes.scene("A", R"({"objects": [
    {"name": "Shower", "position": [-100, 0], "components": [
      {"type": "Image", "size": [120, 80]},
      {"type": "Button", "onClick": [{"target": "Shower", "op": "EnableBtnz"}]},
      {"type": "Activatebtns", "Btns": "Group"}]},
    {"name": "Group", "active": false, "children": [{"name": "Retry"}]},
    {"name": "Fader", "position": [100, 0], "components": [
      {"type": "Image", "size": [120, 80]},
      {"type": "Button", "onClick": [{"target": "Fader", "op": "DestroyFadingObj"}]},
      {"type": "DestroyFader"}, {"type": "check", "Rate": true}, {"type": "OpenGame"}],
      "children": [{"name": "Shade", "children": [{"name": "Dot"}]}]}]})");
  Engine engine(scenes.config());
  ASSERT_TRUE(engine.start());
  engine.step();

  engine.tap({-100, 0});  // called by name, as an animation event would
  EXPECT_TRUE(Scenes::findActive("Retry"));
  engine.tap({-100, 0});  // already shown: nothing changes
  EXPECT_TRUE(Scenes::findActive("Group"));

  // The handle is taken while Dot still exists; Dot sits two levels below Fader, so its death
  // shows that the whole subtree went.
  SceneObject dot = Scenes::findActive("Dot");
  engine.tap({100, 0});
  EXPECT_FALSE(Scenes::findActive("Fader"));
  EXPECT_FALSE(dot.alive());
  EXPECT_EQ(log.errors(), 0);
}

}  // namespace
}  // namespace pulp::test
