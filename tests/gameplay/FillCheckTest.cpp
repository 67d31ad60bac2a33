/*
 * Lets fruit pieces fall onto a fill line and watches the line, then the blender button, react.
 * Pieces are spawned through the controller and reach the line by physics. The button is awaited
 * separately, because it changes on a poll and not at the contact itself. The second test hands
 * contacts straight to the line.
 */
#include <gtest/gtest.h>

#include "PlaySceneFixture.h"
#include "gameplay/CheckLine.h"
#include "platform/Clock.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp::test {
namespace {

class FillCheckTest : public PlaySceneTest {
 protected:
  CheckLine& line() { return *find("Line").get<CheckLine>(); }
  Image& blender() { return *find("Blender button").get<Image>(); }
  // Spawns without taps. The template is the argument held in F0's click binding, and F0 is
  // selected first because the count goes to the selected button's label.
  void drop(int pieces) {
    const SceneObject tmpl = std::get<SceneObject>(find("F0").get<Button>()->onClick[0].arg);
    Ui::setSelectedControl(find("F0"));
    for (int i = 0; i < pieces; ++i) game().ClickFruit1(tmpl);
  }
};

TEST_F(FillCheckTest, PiecesOnTheLineTurnItGreenAndTheBlenderButtonFollowsWithinACheck) {
  start();
  EXPECT_FALSE(blender().raycastTarget);
  drop(3);
  // The pieces fall onto the floor, where they lie across the line.
  double coveredAt = -1;
  for (int i = 0; i < 240 && coveredAt < 0; ++i) {
    engine->step();
    if (line().done) coveredAt = Clock::time();
  }
  ASSERT_GT(coveredAt, 0) << "the pieces never reached the line";
  EXPECT_EQ(line().object().get<Image>()->color, (Color{0, 1, 0, 1}));
  while (!blender().raycastTarget && Clock::time() < coveredAt + 0.4) engine->step();
  EXPECT_TRUE(blender().raycastTarget);
  EXPECT_LE(Clock::time() - coveredAt, 0.3 + 1e-6);
  EXPECT_EQ(blender().sprite.assetPath(), "ui/blender_button_on.svg");
  EXPECT_TRUE(game().fillingDone());

  // Pieces that leave the line later take nothing back from the button; the line turns white.
  for (int i = 0; i < find("Spawn").childCount(); ++i) find("Spawn").child(i).destroy();
  // The loop above can index forwards because destroyed children stay in place until the end of
  // the frame; this run lets them go.
  engine->run(0.5);
  EXPECT_FALSE(line().done);
  EXPECT_EQ(line().object().get<Image>()->color, (Color{1, 1, 1, 1}));
  EXPECT_TRUE(blender().raycastTarget);
}

TEST_F(FillCheckTest, AnUncoveredLineKeepsTheButtonOffAndTheCheckPolling) {
  start();
  engine->run(2.0);
  EXPECT_FALSE(blender().raycastTarget);
  EXPECT_EQ(blender().sprite.assetPath(), "ui/blender_button_off.svg");
  // A contact with something not tagged "fruit" changes nothing.
  line().onSensorStay(Contact{find("Floor"), "wall"});
  EXPECT_FALSE(line().done);
  // The tag that counts is the contact's own: Floor has no tag in the scene, yet this covers the
  // line.
  line().onSensorStay(Contact{find("Floor"), "fruit"});
  EXPECT_TRUE(line().done);
  engine->run(0.3);
  EXPECT_TRUE(blender().raycastTarget);
}

}  // namespace
}  // namespace pulp::test
