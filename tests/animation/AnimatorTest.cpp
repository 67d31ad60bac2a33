/*
 * Checks the Animator by playing small JSON controllers for an exact number of frames and
 * comparing states, object values and recorded calls. Each test writes its controller, starts a
 * scene whose "Main" object carries the Animator, then steps the engine; the sharing test puts
 * Animators on two objects of its own instead. Time advances by 1/60 s a frame, so an event at 0.1
 * s is expected in frame 6 and one second is 60 frames. Bad controllers are tested the same way,
 * through the error line they log.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AnimationFixture.h"
#include "platform/Animator.h"
#include "platform/Clock.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp::test {
namespace {

using Calls = std::vector<std::string>;

// Gives null when no active object has the name, so tests that assert on the result stop before
// they use it.
Animator* animatorOf(const char* name) {
  SceneObject o = Scenes::findActive(name);
  return o ? o.get<Animator>() : nullptr;
}

// Main gets the Recorder beside the Animator because clip events look for their operation on the
// animator's own object. `children` is pasted in as raw JSON and must be a whole array; track
// paths start from those children.
std::string oneAnimatorScene(const std::string& file, const std::string& children = "[]") {
  return R"({"objects": [{"name": "Main", "components": [{"type": "Recorder"},
    {"type": "Animator", "controller": ")" +
         file + R"("}], "children": )" + children + "}]}";
}

TEST_F(AnimationTest, EventsFireOnTheirFramesOncePerPassInTimeOrder) {
  // Listed out of order on purpose; 0.205 and 0.21 fall into the same frame (13: 0.2 < t <= 0.2167).
  controller("events.json", R"({"start": "Loop", "states": {"Loop": {"clip": "beat", "loop": true}},
    "clips": {"beat": {"length": 0.5, "events": [
      {"time": 0.25, "op": "mark", "arg": "b"}, {"time": 0.1, "op": "mark", "arg": "a"},
      {"time": 0.21, "op": "mark", "arg": "c"}, {"time": 0.205, "op": "mark", "arg": "d"},
      {"time": 0, "op": "mark", "arg": "start"}, {"time": 0.5, "op": "mark", "arg": "end"}]}}})");
  startScene(oneAnimatorScene("events.json"));
  engine->run(1.0);
  // The clip lasts 0.5 s, or 30 frames. The event at time 0 comes with the first step, and 0.1 s
  // gives frame 6. "d" (0.205) comes before "c" (0.21) although both land in frame 13 and the file
  // lists "c" first. At frame 30 the pass ends and the next begins in the same step, so "end" and
  // "start" share it; the second pass then repeats everything 30 frames later, "a" at 36.
  const Calls expected = {"start@1", "a@6",  "d@13", "c@13", "b@15",   "end@30",  "start@30",
                          "a@36",    "d@43", "c@43", "b@45", "end@60", "start@60"};
  EXPECT_EQ(Recorder::calls(), expected);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// One row: what is done to the animator while it is in Idle, and the state it must be in one step
// later. `blender` is not used when `trigger` is set.
struct TransitionCase {
  const char* name;
  const char* trigger;  // fired instead of setting the integer when not null
  int blender;
  const char* expected;
};

class TransitionTest : public AnimationTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, TakesTheTransitionWhoseTestHolds) {
  controller("switch.json", R"({"integers": {"Blender": 0}, "triggers": ["go"], "start": "Idle",
    "states": {"Idle": {}, "Equal": {}, "Above": {}, "Below": {}, "Go": {}},
    "transitions": [
      {"from": "Idle", "to": "Equal", "integer": "Blender", "equals": 2},
      {"from": "Idle", "to": "Above", "integer": "Blender", "greater": 5},
      {"from": "Idle", "to": "Below", "integer": "Blender", "less": 0},
      {"from": "Idle", "to": "Go", "trigger": "go"}]})");
  startScene(oneAnimatorScene("switch.json"));
  // Enters Idle with Blender at 0, which passes none of the tests: it is not 2, not above 5 and
  // not below 0. The animator therefore waits there for the change made below.
  engine->step();
  Animator* animator = animatorOf("Main");
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->currentState(), "Idle");
  if (GetParam().trigger) {
    animator->setTrigger(GetParam().trigger);
  } else {
    animator->setInteger("Blender", GetParam().blender);
    // The new value can be read back at once, but the state changes no earlier than the next step.
    EXPECT_EQ(animator->getInteger("Blender"), GetParam().blender);
  }
  engine->step();
  EXPECT_EQ(animator->currentState(), GetParam().expected);
  EXPECT_TRUE(errors.empty());
}

// The rows at the limits matter most. 5 does not pass "greater than 5" and stays in Idle, while 6
// passes; -1 passes "less than 0", which the starting value 0 did not. The value 1 lies between
// all the limits and moves nothing.
INSTANTIATE_TEST_SUITE_P(Tests, TransitionTest,
                         ::testing::Values(TransitionCase{"equals", nullptr, 2, "Equal"},
                                           TransitionCase{"notEqualNorAbove", nullptr, 5, "Idle"},
                                           TransitionCase{"greater", nullptr, 6, "Above"},
                                           TransitionCase{"less", nullptr, -1, "Below"},
                                           TransitionCase{"noneHolds", nullptr, 1, "Idle"},
                                           TransitionCase{"trigger", "go", 0, "Go"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Follows two triggers through a lid that opens and shuts. "open" may be taken from any state
// through "*", "close" from Open alone, so a "close" set too early has to survive until the lid
// gets there.
TEST_F(AnimationTest, TriggersStaySetUntilATransitionTakesThem) {
  controller("lid.json", R"({"triggers": ["open", "close"], "start": "Shut",
    "states": {"Shut": {}, "Opening": {"clip": "open", "next": "Open"}, "Open": {}},
    "clips": {"open": {"length": 0.1}},
    "transitions": [{"from": "*", "to": "Opening", "trigger": "open"},
                    {"from": "Open", "to": "Shut", "trigger": "close"}]})");
  startScene(oneAnimatorScene("lid.json"));
  engine->step();
  Animator* lid = animatorOf("Main");
  ASSERT_NE(lid, nullptr);
  // No transition from Shut takes "close": it waits.
  lid->setTrigger("close");
  // Five steps give the animator several chances to drop the trigger or take it wrongly.
  engine->run(5 * Clock::kStep);
  EXPECT_EQ(lid->currentState(), "Shut");
  EXPECT_TRUE(lid->isTriggerSet("close"));
  // Scene data fires triggers through the named operation; taking it clears it.
  ASSERT_TRUE(callOperation(*lid, "SetTrigger", std::string("open")));
  // One step is enough for the transition, and the same step uses up the trigger. If it stayed
  // set, the "*" transition could be taken again.
  engine->step();
  EXPECT_EQ(lid->currentState(), "Opening");
  EXPECT_FALSE(lid->isTriggerSet("open"));
  // The clip ends in Open, where the waiting "close" is taken at once.
  std::vector<std::string> seen;
  // The clip lasts 0.1 s, about six frames, so ten steps cover its end and the move after it.
  // Noting the state only when it differs from the last one leaves the path taken, whatever the
  // exact frames. Open must show up after a step of its own: going there by "next" and leaving it
  // by "close" may not collapse into one step.
  for (int i = 0; i < 10; ++i) {
    engine->step();
    if (seen.empty() || seen.back() != lid->currentState()) seen.push_back(lid->currentState());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Opening", "Open", "Shut"}));
  EXPECT_FALSE(lid->isTriggerSet("close"));
  // A reset trigger is never taken; an unknown one is reported.
  lid->setTrigger("open");
  lid->resetTrigger("open");
  // With "open" still set, this step would go to Opening.
  engine->step();
  EXPECT_EQ(lid->currentState(), "Shut");
  EXPECT_TRUE(errors.empty());
  // The misspelt name is reported by the call itself, without a step. The check that errors were
  // empty just before ties the one line to this call.
  lid->setTrigger("opne");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("opne"), std::string::npos) << errors[0];
}

// Both states play the same clip, so its event at time 0 marks each start. Blend holds for 29
// frames and gives way in frame 30, when 0.5 s are up. The mark of Pour comes in frame 31: a new
// state starts its clip one step after the change, unlike a loop, which starts over within the
// frame that ends it.
TEST_F(AnimationTest, ANonLoopingClipMovesOnToItsNextStateWhenItEnds) {
  controller("blend.json", R"({"start": "Blend",
    "states": {"Blend": {"clip": "spin", "next": "Pour"}, "Pour": {"clip": "spin", "loop": true}},
    "clips": {"spin": {"length": 0.5, "events": [{"time": 0, "op": "mark", "arg": "spin"}]}}})");
  startScene(oneAnimatorScene("blend.json"));
  Animator* animator = animatorOf("Main");
  engine->run(29 * Clock::kStep);
  EXPECT_EQ(animator->currentState(), "Blend");
  engine->step();
  EXPECT_EQ(animator->currentState(), "Pour");
  engine->step();
  EXPECT_EQ(Recorder::calls(), (Calls{"spin@1", "spin@31"}));
}

// Children of Main for the track tests. Order and gaps matter: Lid is child 1 and starts inactive,
// and Blade has neither Image nor TextLabel, which one of the bad controllers relies on.
constexpr const char* kRig = R"([
  {"name": "Jar", "components": [{"type": "Image", "sprite": "a.svg"}], "children": [{"name": "Blade"}]},
  {"name": "Lid", "active": false, "components": [{"type": "Image"}]},
  {"name": "Label", "components": [{"type": "TextLabel"}]}])";

// Plays one clip with a track for each kind of property and looks at it at 0.25, 0.5 and 1 s, then
// once more after its end. Numbers, vectors and colors are blended between keys; sprites and the
// active flag switch when their key is reached.
TEST_F(AnimationTest, TracksDriveTheObjectsBelowAndLeaveThemAloneOnceEnded) {
  controller("rig.json", R"({"start": "Play", "states": {"Play": {"clip": "play"}},
    "clips": {"play": {"length": 1, "tracks": [
      {"path": "Jar/Blade", "property": "position", "keys": [[0, [0, 0]], [1, [60, -30]]]},
      {"path": "Jar/Blade", "property": "rotation", "keys": [[0, 0], [1, 360]]},
      {"path": "Jar", "property": "scale", "keys": [[0, 1], [1, [2, 3]]]},
      {"path": "Jar", "property": "color", "keys": [[0, "#000000"], [1, [1, 1, 1, 0.5]]]},
      {"path": "Jar", "property": "sprite", "keys": [[0, "a.svg"], [0.5, "b.svg"]]},
      {"path": "Label", "property": "color", "keys": [[0, "#ff0000"], [1, "#ff000000"]]},
      {"path": "Lid", "property": "active", "keys": [[0, true], [0.5, false]]},
      {"property": "position", "keys": [[0, [5, 5]]]}]}}})");
  startScene(oneAnimatorScene("rig.json", kRig));
  SceneObject main = Scenes::findActive("Main");
  SceneObject jar = Scenes::findActive("Jar");
  SceneObject blade = Scenes::findActive("Blade");
  // Reached by index, since Lid is inactive and a search among active objects would miss it.
  SceneObject lid = main.child(1);
  auto* label = Scenes::findActive("Label").get<TextLabel>();
  engine->run(0.25);
  // A quarter of the way: 60 * 0.25 = 15, and -30 * 0.25 = -7.5.
  EXPECT_FLOAT_EQ(blade.localPosition().x, 15);
  EXPECT_FLOAT_EQ(blade.localPosition().y, -7.5f);
  EXPECT_FLOAT_EQ(blade.localEuler().z, 90);
  // The single number 1 in the first key stands for both axes, so x goes from 1 to 2 and y from 1
  // to 3, giving 1.25 and 1.5.
  EXPECT_FLOAT_EQ(jar.localScale().x, 1.25f);
  EXPECT_FLOAT_EQ(jar.localScale().y, 1.5f);
  EXPECT_FLOAT_EQ(jar.get<Image>()->color.r, 0.25f);
  // "#000000" has no alpha digits and counts as opaque: 1 down to 0.5 is 0.875 after a quarter.
  // The label goes from 1 to 0 and is at 0.75.
  EXPECT_FLOAT_EQ(jar.get<Image>()->color.a, 0.875f);
  EXPECT_EQ(jar.get<Image>()->sprite.assetPath(), "a.svg");
  EXPECT_FLOAT_EQ(label->color.a, 0.75f);
  EXPECT_TRUE(lid.activeSelf()) << "an active track reaches an inactive object";
  EXPECT_FLOAT_EQ(main.localPosition().x, 5) << "an empty path is the animator's own object";
  engine->run(0.25);
  // The playhead is now exactly at the 0.5 s keys, and a key counts from its own time on.
  EXPECT_FALSE(lid.activeSelf());
  EXPECT_EQ(jar.get<Image>()->sprite.assetPath(), "b.svg");
  engine->run(0.5);
  EXPECT_FLOAT_EQ(blade.localPosition().x, 60);
  EXPECT_FLOAT_EQ(blade.localPosition().y, -30);
  // The clip has ended and holds: the game may now move what it animated.
  blade.setLocalPosition({1, 2, 0});
  lid.setActive(true);
  engine->run(0.5);
  // Had the ended clip gone on writing its last keys, Blade would be back at 60 and Lid inactive.
  EXPECT_FLOAT_EQ(blade.localPosition().x, 1);
  EXPECT_TRUE(lid.activeSelf());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Jar moves 100 units a second, so its x shows the playhead directly: 25 after 0.25 s, still 25
// after a second disabled, 50 after another 0.25 s. The event fires in frame 15 + 60 + 15 = 90,
// because frames spent disabled count for the clock but not for the clip.
TEST_F(AnimationTest, ADisabledAnimatorHoldsStillAndGoesOnWhereItStopped) {
  controller("hold.json", R"({"start": "Move", "states": {"Move": {"clip": "move", "loop": true}},
    "clips": {"move": {"length": 1,
      "tracks": [{"path": "Jar", "property": "position", "keys": [[0, [0, 0]], [1, [100, 0]]]}],
      "events": [{"time": 0.5, "op": "mark", "arg": "half"}]}}})");
  startScene(oneAnimatorScene("hold.json", kRig));
  Animator* animator = animatorOf("Main");
  SceneObject jar = Scenes::findActive("Jar");
  engine->run(0.25);
  animator->setEnabled(false);
  engine->run(1.0);
  EXPECT_FLOAT_EQ(jar.localPosition().x, 25);
  EXPECT_TRUE(Recorder::calls().empty());
  animator->setEnabled(true);
  engine->run(0.25);
  EXPECT_FLOAT_EQ(jar.localPosition().x, 50);
  EXPECT_EQ(Recorder::calls(), (Calls{"half@90"}));
}

// The stop event and "after" share the time 0.1 s, and the stop is listed first. It disables the
// animator in frame 6, in the middle of that frame's events, and "after" must be kept rather than
// lost or fired anyway.
TEST_F(AnimationTest, AnEventThatDisablesItsAnimatorLeavesTheLaterOnesForLater) {
  controller("stop.json", R"({"start": "Go", "states": {"Go": {"clip": "go"}},
    "clips": {"go": {"length": 1, "events": [{"time": 0.1, "op": "stopAnimator"},
      {"time": 0.1, "op": "mark", "arg": "after"}, {"time": 0.5, "op": "mark", "arg": "later"}]}}})");
  startScene(oneAnimatorScene("stop.json"));
  Animator* animator = animatorOf("Main");
  engine->run(0.5);
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(Recorder::calls().empty());
  animator->setEnabled(true);
  engine->run(0.4);
  // The animator is enabled again after frame 30. "after" comes with the next step, 31. "later"
  // needs the clip to reach 30 played frames; 6 were played before the stop, so 24 more lead to
  // frame 54, the last one of this run.
  EXPECT_EQ(Recorder::calls(), (Calls{"after@31", "later@54"}));
}

// Two animators name the same file, and a third is made by copying after the file is gone. What
// was read is shared; the playhead is not.
TEST_F(AnimationTest, AControllerIsReadOncePerProcessAndEachAnimatorPlaysOnItsOwn) {
  controller("shared.json", R"({"start": "Slide", "states": {"Slide": {"clip": "slide"}},
    "clips": {"slide": {"length": 1, "tracks": [{"property": "position", "keys": [[0, [0, 0]], [1, [60, 0]]]}]}}})");
  startScene(R"({"objects": [
    {"name": "A", "components": [{"type": "Animator", "controller": "shared.json"}]},
    {"name": "B", "components": [{"type": "Animator", "controller": "shared.json"}]}]})");
  engine->run(0.5);
  // Gone from disk: a copy made now still gets the controller, and starts its own playhead.
  std::filesystem::remove(scenes.dir() / "animations" / "shared.json");
  SceneObject copy = copyObject(Scenes::findActive("A"));
  engine->run(0.25);
  EXPECT_FLOAT_EQ(Scenes::findActive("A").localPosition().x, 45);
  EXPECT_FLOAT_EQ(Scenes::findActive("B").localPosition().x, 45);
  // A and B have played 0.75 s and stand at 45. The copy was made at x = 30 but plays from the
  // start of its clip, so its 0.25 s put it at 15.
  EXPECT_FLOAT_EQ(copy.localPosition().x, 15);
  EXPECT_EQ(copy.get<Animator>()->currentState(), "Slide");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// One faulty controller and a piece of the error line it must cause, usually the place inside the
// JSON.
struct BadController {
  const char* name;
  const char* json;  // null: no file at all
  const char* expected;
};

class BadControllerTest : public AnimationTest, public ::testing::WithParamInterface<BadController> {};

TEST_P(BadControllerTest, LogsOneLineNamingFileAndPlaceAndStaysStill) {
  if (GetParam().json) controller("bad.json", GetParam().json);
  startScene(oneAnimatorScene("bad.json", kRig));
  // Thirty frames, so an error repeated on each step would fail the count below.
  engine->run(0.5);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
  // The empty name means that no state was entered, not even the start state.
  EXPECT_EQ(animatorOf("Main")->currentState(), "");
  // One fault rejects the whole controller. In "unknownPath" the first track is valid and still
  // may not move Jar; in "unknownOperation" the good "mark" at 0.1 s may not fire although the bad
  // event comes later.
  EXPECT_EQ(Scenes::findActive("Jar").localPosition(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(Recorder::calls().empty());
}

// Each controller would move Jar and call "mark" but for its one fault.
INSTANTIATE_TEST_SUITE_P(
    Tests, BadControllerTest,
    ::testing::Values(
        BadController{"missingFile", nullptr, "cannot be read"},
        BadController{"badJson", R"({"start": )", "bad JSON"},
        BadController{"unknownKey", R"({"start": "A", "states": {"A": {"clip": "c", "lopo": true}},
          "clips": {"c": {"length": 1}}})",
                      "states.A: unknown key \"lopo\""},
        BadController{"unknownStartState", R"({"start": "B", "states": {"A": {}}})",
                      "start: unknown state \"B\""},
        BadController{"unknownTransitionState", R"({"start": "A", "states": {"A": {}}, "triggers": ["t"],
          "transitions": [{"from": "A", "to": "C", "trigger": "t"}]})",
                      "transitions[0].to: unknown state \"C\""},
        BadController{"unknownParameter", R"({"start": "A", "states": {"A": {}, "B": {}},
          "transitions": [{"from": "A", "to": "B", "integer": "Speed", "equals": 1}]})",
                      "unknown integer parameter \"Speed\""},
        BadController{"unknownProperty", R"({"start": "A", "states": {"A": {"clip": "c"}},
          "clips": {"c": {"length": 1, "tracks": [{"path": "Jar", "property": "colour", "keys": [[0, "#fff"]]}]}}})",
                      "clips.c.tracks[0].property: unknown property \"colour\""},
        BadController{"unknownPath", R"({"start": "A", "states": {"A": {"clip": "c"}},
          "clips": {"c": {"length": 1, "tracks": [
            {"path": "Jar", "property": "position", "keys": [[0, [0, 0]], [1, [9, 9]]]},
            {"path": "Jar/Blade/Tip", "property": "rotation", "keys": [[0, 0]]}]}}})",
                      "clips.c.tracks[1]: no object at path \"Jar/Blade/Tip\""},
        BadController{"colorWithoutPicture", R"({"start": "A", "states": {"A": {"clip": "c"}},
          "clips": {"c": {"length": 1, "tracks": [{"path": "Jar/Blade", "property": "color", "keys": [[0, "#ffffff"]]}]}}})",
                      "\"Blade\" has no Image or TextLabel"},
        BadController{"unknownOperation", R"({"start": "A", "states": {"A": {"clip": "c"}},
          "clips": {"c": {"length": 1, "tracks": [{"path": "Jar", "property": "position", "keys": [[1, [9, 9]]]}],
            "events": [{"time": 0.1, "op": "mark", "arg": "x"}, {"time": 0.2, "op": "Explode"}]}}})",
                      "clips.c, event Explode at 0.2 s: no component of \"Main\" has this operation"},
        BadController{"wrongArgument", R"({"start": "A", "states": {"A": {"clip": "c"}},
          "clips": {"c": {"length": 1, "events": [{"time": 0.1, "op": "mark", "arg": 3}]}}})",
                      "another kind of argument"},
        BadController{"eventAfterTheEnd", R"({"start": "A", "states": {"A": {"clip": "c"}},
          "clips": {"c": {"length": 1, "events": [{"time": 1.5, "op": "mark", "arg": "x"}]}}})",
                      "clips.c.events[0].time"},
        BadController{"loopWithoutLength", R"({"start": "A", "states": {"A": {"clip": "c", "loop": true}},
          "clips": {"c": {"length": 0}}})",
                      "states.A.loop"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace pulp::test
