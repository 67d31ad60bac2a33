/*
 * Checks the Tween component by building a one-box scene from a few JSON fields, running the
 * engine for set times and reading the box's values. The tween starts by itself with the scene;
 * tests then pause, restart or destroy it, partly through the named operations that scene data
 * uses. Expected values follow from the share of the duration that has passed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationFixture.h"
#include "platform/ComponentRef.h"
#include "platform/Scenes.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace pulp::test {
namespace {

// A scene with one object "Box" at `position` carrying an Image and a Tween with the given fields.
std::string tweenScene(const std::string& fields, const char* position = "[0, 0]") {
  // `fields` is pasted into the Tween's JSON object, so it needs commas between its members and
  // none at the end. Box sits below Holder so that a test can destroy it through its parent.
  return std::string(R"({"objects": [{"name": "Holder", "children": [{"name": "Box", "position": )") +
         position + R"(, "components": [{"type": "Image"}, {"type": "Tween", )" + fields + "}]}]}]}";
}

// Searches anew on each call, so the result is false once Box is destroyed.
SceneObject box() {
  return Scenes::findActive("Box");
}

struct EaseCase {
  const char* ease;
  float atHalf;  // share of the way covered at half the duration
};

class TweenEaseTest : public AnimationTest, public ::testing::WithParamInterface<EaseCase> {};

// The 0.5 s delay splits the run in three: nothing moves, then half the duration passes, then the
// rest. Y falls from 100 to -100, hence 100 - 200 * share; for inQuad that is 50, with x at 50
// too.
TEST_P(TweenEaseTest, MovesAlongItsEaseAndLandsOnTheTarget) {
  startScene(tweenScene(R"("kind": "move", "to": [200, -100], "duration": 1, "delay": 0.5, "ease": ")" +
                            std::string(GetParam().ease) + "\"",
                        "[0, 100]"));
  auto* tween = box().get<Tween>();
  engine->run(0.5);
  EXPECT_NEAR(box().localPosition().x, 0, 1e-4) << "still in its delay";
  EXPECT_NEAR(box().localPosition().y, 100, 1e-4);
  EXPECT_TRUE(tween->isPlaying());
  engine->run(0.5);
  EXPECT_NEAR(box().localPosition().x, 200 * GetParam().atHalf, 1e-3);
  EXPECT_NEAR(box().localPosition().y, 100 - 200 * GetParam().atHalf, 1e-3);
  engine->run(0.5);
  // Compared without a tolerance: the end must be the target itself, not the last eased value near
  // it.
  EXPECT_EQ(box().localPosition(), (Vec3{200, -100, 0}));
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_TRUE(errors.empty());
}

// At half time inQuad has covered 0.5 * 0.5 = 0.25 and outQuad 1 - 0.25 = 0.75. outBack is above 1
// because it overshoots: x is about 217.5 on its way to 200.
INSTANTIATE_TEST_SUITE_P(Tests, TweenEaseTest,
                         ::testing::Values(EaseCase{"linear", 0.5f}, EaseCase{"inQuad", 0.25f},
                                           EaseCase{"outQuad", 0.75f}, EaseCase{"inOutSine", 0.5f},
                                           EaseCase{"outBack", 1.0876975f}, EaseCase{"outBounce", 0.765625f}),
                         [](const auto& testCase) { return std::string(testCase.param.ease); });

TEST_F(AnimationTest, APausedTweenHoldsAndResumesWhereItWas) {
  startScene(tweenScene(R"("kind": "move", "to": [100, 0], "duration": 1)"));
  auto* tween = box().get<Tween>();
  engine->run(0.3);
  ASSERT_TRUE(callOperation(*tween, "Pause"));
  EXPECT_FALSE(tween->isPlaying());
  engine->run(1.0);
  // 0.3 s of play gives 30, and the paused second adds nothing. The 0.5 s after Play lead to 80
  // and the last 0.2 s to 100.
  EXPECT_FLOAT_EQ(box().localPosition().x, 30);
  ASSERT_TRUE(callOperation(*tween, "Play"));
  engine->run(0.5);
  EXPECT_FLOAT_EQ(box().localPosition().x, 80);
  engine->run(0.2);
  EXPECT_FLOAT_EQ(box().localPosition().x, 100);
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(AnimationTest, RestartTakesItsStartFromWhereTheObjectIsNow) {
  startScene(tweenScene(R"("kind": "move", "to": [100, 0], "duration": 1)"));
  auto* tween = box().get<Tween>();
  engine->run(0.5);
  tween->pause();
  // Moved off the old path, so that a restart from the first start point would show. From (0, 40)
  // to (100, 0), half the time gives (50, 20).
  box().setLocalPosition({0, 40, 0});
  ASSERT_TRUE(callOperation(*tween, "Restart"));
  EXPECT_TRUE(tween->isPlaying());
  engine->run(0.5);
  EXPECT_FLOAT_EQ(box().localPosition().x, 50);
  EXPECT_FLOAT_EQ(box().localPosition().y, 20);
  engine->run(0.5);
  EXPECT_EQ(box().localPosition(), (Vec3{100, 0, 0}));
  // A relative tween ends `by` away from wherever it restarted; a finished tween plays afresh too.
  tween->relative = true;
  tween->by = {0, -30, 0};
  box().setLocalPosition({7, 7, 0});
  tween->play();
  engine->run(1.0);
  // The start is taken when play() begins afresh: 7 - 30 = -23, with x left at 7.
  EXPECT_EQ(box().localPosition(), (Vec3{7, -23, 0}));
}

// Each loop takes 0.5 s and the direction alternates: 10 to 50, back to 10, then to 50 again. With
// three loops, an odd number, the tween finishes at `to`.
TEST_F(AnimationTest, YoyoLoopsRunBackEveryOtherTime) {
  startScene(tweenScene(R"("kind": "move", "from": [10, 0], "useFrom": true, "to": [50, 0], "duration": 0.5,
    "loops": 3, "loopType": "yoyo")"));
  auto* tween = box().get<Tween>();
  EXPECT_FLOAT_EQ(box().localPosition().x, 10) << "useFrom puts it at its start at once";
  const std::pair<double, float> expected[] = {{0.25, 30}, {0.5, 50}, {0.75, 30}, {1.0, 10}, {1.25, 30}};
  double now = 0;
  for (const auto& [at, x] : expected) {
    // run() takes a length of time, so the gap since the last check is passed, not the time
    // itself.
    engine->run(at - now);
    now = at;
    EXPECT_NEAR(box().localPosition().x, x, 1e-3) << "at " << at << " s";
  }
  engine->run(0.25);
  EXPECT_FLOAT_EQ(box().localPosition().x, 50);
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(AnimationTest, RestartLoopsJumpBackAndEndlessLoopsNeverFinish) {
  startScene(tweenScene(R"("kind": "rotate", "to": [0, 0, 90], "duration": 0.5, "loops": -1)"));
  auto* tween = box().get<Tween>();
  engine->run(0.25);
  EXPECT_NEAR(box().localEuler().z, 45, 1e-3);
  engine->run(0.5);
  EXPECT_NEAR(box().localEuler().z, 45, 1e-3) << "the second loop starts again from 0";
  // Sixty more loops, and the tween must still be playing.
  engine->run(30);
  EXPECT_TRUE(tween->isPlaying());
}

// A kind of tween with a reader that picks out the one number it should change. `start` is read
// before any step, `end` after one second.
struct KindCase {
  const char* name;
  const char* fields;
  float (*read)(SceneObject);
  float start;
  float end;
};

float scaleX(SceneObject o) {
  return o.localScale().x;
}
float positionX(SceneObject o) {
  return o.localPosition().x;
}
float alpha(SceneObject o) {
  return o.get<Image>()->color.a;
}

class TweenKindTest : public AnimationTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TweenKindTest, DrivesItsValueAndEndsWhereItShould) {
  startScene(tweenScene(GetParam().fields));
  SceneObject o = box();
  EXPECT_FLOAT_EQ(GetParam().read(o), GetParam().start);
  engine->run(0.1);
  // punchScale and shake end where they began, so start and end alone would also pass for a tween
  // that did nothing.
  EXPECT_GT(std::fabs(GetParam().read(o) - GetParam().start), 0.01f) << "it moved on its way";
  engine->run(0.9);
  EXPECT_NEAR(GetParam().read(o), GetParam().end, 1e-4);
  EXPECT_FALSE(o.get<Tween>()->isPlaying());
  EXPECT_TRUE(errors.empty());
}

// No row sets a duration, so the default must be over within the one second run. For "fade" the
// first number of each pair is the alpha.
INSTANTIATE_TEST_SUITE_P(
    Tests, TweenKindTest,
    ::testing::Values(
        KindCase{"scale", R"("kind": "scale", "to": [2, 2])", scaleX, 1, 2},
        KindCase{"fade", R"("kind": "fade", "from": [1, 0], "useFrom": true, "to": [0, 0])", alpha, 1, 0},
        KindCase{"punchScale", R"("kind": "punchScale", "by": [0.5, 0.5])", scaleX, 1, 1},
        KindCase{"shake", R"("kind": "shake", "by": [8, 8])", positionX, 0, 0},
        KindCase{"relativeMove", R"("kind": "move", "relative": true, "by": [-40, 0])", positionX, 0, -40}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AnimationTest, ATweenWhoseObjectIsDestroyedMidwayDoesNoHarm) {
  startScene(tweenScene(R"("kind": "move", "to": [100, 0], "duration": 1)"));
  // A plain pointer would dangle once Holder is destroyed; the reference can still be tested and
  // turns false.
  ComponentRef<Tween> tween(box().get<Tween>());
  // Asked for with 0.5 s, so it is still pending when Holder goes at 0.3 s and must not reach the
  // destroyed tween during the next run.
  tween->invoke("Restart", 0.5);
  engine->run(0.3);
  Scenes::findActive("Holder").destroy();
  engine->run(1.0);
  EXPECT_FALSE(tween);
  EXPECT_FALSE(box());
  EXPECT_TRUE(errors.empty());
}

TEST_F(AnimationTest, AnUnknownKindLogsOnceAndPlaysNothing) {
  startScene(tweenScene(R"("kind": "wobble", "to": [100, 0])"));
  auto* tween = box().get<Tween>();
  engine->run(0.5);
  // A restart must neither log the bad kind a second time nor set the tween playing.
  tween->restart();
  engine->run(0.5);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("wobble"), std::string::npos) << errors[0];
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_EQ(box().localPosition(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace pulp::test
