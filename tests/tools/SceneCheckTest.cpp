/*
 * Builds small asset folders on disk and runs the scene check on them, both as a command and as a
 * function that returns a report. A good tree must give no output and exit code 0. A broken one
 * must give lines that say where the fault is: scene file, object path, component and field. The
 * parameterised cases hold one fault apiece, so an extra line fails them as surely as a missing
 * one. The tests after them cover a fault shared by two scenes, a scene the loader refuses, and
 * absent files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/pulptools/SceneCheck.h"
#include "support/SceneFixture.h"

namespace pulp::tools {
namespace {

namespace fs = std::filesystem;

// An asset folder of its own: a few sprites, sounds and controllers, and the scenes a case adds.
class AssetTree {
 public:
  // Writes the files that the scenes below may refer to. The sound files hold four bytes and no
  // audio, yet the good scene must pass with them, so these tests depend on the files being there
  // and not on what they would play.
  AssetTree() {
    file("sprites/ui/ok.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    file("sounds/click.wav", "RIFF");
    // This sound goes into the second sound folder, which `options` passes separately. The good
    // scene names one clip from each folder, so it passes only if both are searched.
    file("built-sounds/pop.wav", "RIFF");
    file("animations/lid.json", R"({"start": "Shut", "states": {"Shut": {}}})");
    // This controller is well formed, but its second key names ui/gone.svg, which is not written
    // here. The fault therefore shows only if the sprites inside a controller's clips are checked
    // too.
    file("animations/flip.json", R"({"start": "Show", "states": {"Show": {"clip": "show"}},
        "clips": {"show": {"length": 1, "tracks": [
          {"path": "", "property": "sprite", "keys": [[0, "ui/ok.svg"], [0.5, "ui/gone.svg"]]}]}}})");
    // The start state is missing from the empty `states`, so this controller is valid JSON that
    // must fail to load.
    file("animations/broken.json", R"({"start": "Nowhere", "states": {}})");
  }

  // `relative` counts from the root of the tree. Writing to a path again replaces the earlier
  // text, and the file is closed before the call returns, so a check can follow at once.
  void file(const std::string& relative, const std::string& text) {
    const fs::path path = dir_.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // Writes the scenes (name, document) and the build list that names them.
  void scenes(const std::vector<std::pair<std::string, std::string>>& list) {
    nlohmann::json build = nlohmann::json::array();
    // File names come from the position in the list and not from the scene's name: the first scene
    // is scene0.json, the second scene1.json. The reported lines begin with these file names,
    // which is why the expectations below spell them out.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string name = "scene" + std::to_string(i) + ".json";
      file("scenes/" + name, list[i].second);
      build.push_back({{"name", list[i].first}, {"file", name}});
    }
    // A second call replaces the build list, so scenes from an earlier call would no longer be
    // named in it.
    file("scenes/build.json", build.dump());
  }

  // Both paths point into the temporary folder, so the tree must outlive any check that uses these
  // options.
  SceneCheckOptions options() const { return {dir_.path(), dir_.path() / "built-sounds"}; }

 private:
  test::TempDir dir_;
};

// A scene that uses every kind of file and name the check looks at, all of them present and known.
constexpr const char* kGoodScene = R"({"objects": [
  {"name": "Panel", "components": [{"type": "Image", "sprite": "ui/ok.svg", "size": [10, 10]},
                                    {"type": "Animator", "controller": "lid.json"},
                                    {"type": "Tween", "kind": "fade", "ease": "outBack", "loopType": "yoyo"}],
   "children": [{"name": "Icon", "components": [{"type": "Image", "sprite": "ui/ok.svg"}]}]},
  {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "click.wav"},
                                      {"type": "AudioSource", "clip": "pop.wav"}]},
  {"name": "Play", "components": [{"type": "Image", "size": [50, 50]},
                                   {"type": "Button", "onClick": [{"target": "Speaker", "op": "play"}]},
                                   {"type": "ActiveSwitch", "target": "Panel/Icon"}]}]})";

// Returns the exit code and replaces `out` with what went to standard output. Error output is
// captured to keep it off the test log, and is then dropped.
int run(const SceneCheckOptions& options, std::string& out) {
  std::ostringstream stdoutText;
  std::ostringstream stderrText;
  const int code = runCheckScenes(options, stdoutText, stderrText);
  out = stdoutText.str();
  return code;
}

TEST(CheckScenes, PassesAGoodSceneWithFilesInBothSoundFolders) {
  AssetTree tree;
  tree.scenes({{"Good", kGoodScene}, {"Also good", kGoodScene}});
  std::string out;
  EXPECT_EQ(run(tree.options(), out), 0);
  EXPECT_EQ(out, "");
  // The count shows that both scenes were really visited. Without it, a check that found no scenes
  // would also pass with empty output.
  EXPECT_EQ(checkScenes(tree.options()).scenes, 2);
}

// One scene document with a single fault. `what` also becomes part of the test's name, so it has
// to differ between cases.
struct BrokenCase {
  const char* what;
  const char* scene;
  std::vector<std::string> expected;  // pieces the one reported line must hold
};

// Holds no state; it ties the parameter type to the test below, and each case builds its own tree
// there.
class CheckScenesBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(CheckScenesBroken, ReportsOneLineWithThePathAndFails) {
  AssetTree tree;
  tree.scenes({{"Broken", GetParam().scene}});
  std::string out;
  EXPECT_EQ(run(tree.options(), out), 1);
  // The check runs a second time here to get at the report's lines. A controller that failed to
  // load in the first run must be reported again in this one.
  const SceneCheckReport report = checkScenes(tree.options());
  // This stops the test on a wrong count, since the code below reads lines[0].
  ASSERT_EQ(report.lines.size(), 1u) << out;
  for (const std::string& piece : GetParam().expected)
    EXPECT_NE(report.lines[0].find(piece), std::string::npos)
        << "missing \"" << piece << "\" in: " << report.lines[0];
  // The command must print the report's line unchanged and nothing else.
  EXPECT_EQ(out, report.lines[0] + "\n");
}

// The first expected piece is usually the place and the second the offending value. In the missing
// sprite case, for example, `sprite` names a file that exists, so the line must point to
// `overrideSprite`. Pieces are searched for separately, which leaves the wording between them
// free.
INSTANTIATE_TEST_SUITE_P(
    Wiring, CheckScenesBroken,
    testing::Values(
        BrokenCase{"bad object path",
                   R"({"objects": [{"name": "Menu", "children": [{"name": "Play", "components": [
                       {"type": "Button", "onClick": [{"target": "Menu/Nowhere", "op": "play"}]}]}]}]})",
                   {"scene0.json: Menu/Play: Button.onClick", "no object at path \"Menu/Nowhere\""}},
        BrokenCase{"unknown operation",
                   R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource"}]},
                       {"name": "Play", "components": [
                       {"type": "Button", "onClick": [{"target": "Speaker", "op": "Explode"}]}]}]})",
                   {"scene0.json: Play: Button.onClick", "Explode"}},
        BrokenCase{"missing sprite",
                   R"({"objects": [{"name": "Panel", "children": [{"name": "Icon", "components": [
                       {"type": "Image", "sprite": "ui/ok.svg", "overrideSprite": "ui/missing.svg"}]}]}]})",
                   {"scene0.json: Panel/Icon: Image.overrideSprite", "\"ui/missing.svg\""}},
        BrokenCase{"missing sound",
                   R"({"objects": [{"name": "Room", "children": [{"name": "Speaker", "components": [
                       {"type": "AudioSource", "clip": "boom.wav"}]}]}]})",
                   {"scene0.json: Room/Speaker: AudioSource.clip", "\"boom.wav\""}},
        BrokenCase{
            "missing controller file",
            R"({"objects": [{"name": "Jug", "components": [{"type": "Animator", "controller": "jug.json"}]}]})",
            {"scene0.json: Jug: Animator.controller", "\"jug.json\""}},
        BrokenCase{
            "controller that does not load",
            R"({"objects": [{"name": "Jug", "components": [{"type": "Animator", "controller": "broken.json"}]}]})",
            {"scene0.json: Jug: Animator.controller", "broken.json: states"}},
        BrokenCase{"controller naming a missing sprite",
                   R"({"objects": [{"name": "Card", "components": [{"type": "Image", "sprite": "ui/ok.svg"},
                       {"type": "Animator", "controller": "flip.json"}]}]})",
                   {"scene0.json: Card: Animator.controller", "clips.show.tracks[0]", "\"ui/gone.svg\""}},
        BrokenCase{"unknown ease on a tween that waits",
                   R"({"objects": [{"name": "Logo", "components": [
                       {"type": "Tween", "kind": "move", "ease": "inCubic", "autoPlay": false}]}]})",
                   {"scene0.json: Logo: Tween.ease", "unknown ease \"inCubic\""}},
        // The engine logs this one too as the tween starts; it is reported once, with its path.
        BrokenCase{"unknown kind on a tween that plays at once",
                   R"({"objects": [{"name": "Logo", "components": [{"type": "Tween", "kind": "wobble"}]}]})",
                   {"scene0.json: Logo: Tween.kind", "unknown kind \"wobble\""}},
        BrokenCase{"unknown component type",
                   R"({"objects": [{"name": "Logo", "components": [{"type": "Sparkler"}]}]})",
                   {"scene0.json: Logo: unknown component type Sparkler"}}),
    [](const testing::TestParamInfo<BrokenCase>& param) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "bad object
      // path" becomes bad_object_path.
      std::string name;
      for (const char* c = param.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Controllers are read once per process and only the first reader hears why a bad one failed; every scene
// that names it must still be told.
TEST(CheckScenes, ReportsABadControllerInEveryScene) {
  AssetTree tree;
  // Both scenes use this one document, so the two reports can differ only in their scene file.
  const char* scene =
      R"({"objects": [{"name": "Jug", "components": [{"type": "Animator", "controller": "broken.json"}]}]})";
  tree.scenes({{"First", scene}, {"Second", scene}});
  const SceneCheckReport report = checkScenes(tree.options());
  ASSERT_EQ(report.lines.size(), 2u);
  // The match is anchored at the start of the line, and the lines must follow the order of the
  // build list.
  EXPECT_TRUE(report.lines[0].starts_with("scene0.json: Jug: Animator.controller: ")) << report.lines[0];
  EXPECT_TRUE(report.lines[1].starts_with("scene1.json: Jug: Animator.controller: ")) << report.lines[1];
}

// The loader refuses a scene at its first fault; the asset check still reads the whole scene.
TEST(CheckScenes, ReportsAssetsOfASceneTheLoaderRefuses) {
  AssetTree tree;
  // The switch with the unknown target stands between the two missing assets. The sound behind it
  // is found only if reading goes on past the object that makes the loader give up.
  tree.scenes({{"Broken", R"({"objects": [
      {"name": "Icon", "components": [{"type": "Image", "sprite": "ui/missing.svg"}]},
      {"name": "Switch", "components": [{"type": "ActiveSwitch", "target": "Nowhere"}]},
      {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "boom.wav"}]}]})"}});
  const SceneCheckReport report = checkScenes(tree.options());
  // The asset faults come first and the loader's fault last, although the switch precedes the
  // speaker in the document.
  ASSERT_EQ(report.lines.size(), 3u);
  EXPECT_NE(report.lines[0].find("Icon: Image.sprite"), std::string::npos);
  EXPECT_NE(report.lines[1].find("Speaker: AudioSource.clip"), std::string::npos);
  EXPECT_NE(report.lines[2].find("Switch: ActiveSwitch.target"), std::string::npos);
}

TEST(CheckScenes, ReportsAMissingBuildListOrSceneFile) {
  AssetTree tree;
  // The tree has no scenes folder yet. That must come back as one reported line, not as a clean
  // result for zero scenes.
  EXPECT_EQ(checkScenes(tree.options()).lines.size(), 1u);  // no build list at all
  // Now the list can be read but names a scene file that was not written, so the single line has
  // to name that file.
  tree.file("scenes/build.json", R"([{"name": "Gone", "file": "gone.json"}])");
  const SceneCheckReport report = checkScenes(tree.options());
  ASSERT_EQ(report.lines.size(), 1u);
  EXPECT_NE(report.lines[0].find("gone.json"), std::string::npos) << report.lines[0];
}

}  // namespace
}  // namespace pulp::tools
