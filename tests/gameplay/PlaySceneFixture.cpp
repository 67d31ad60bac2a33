/*
 * Builds the play scene for the gameplay tests as JSON text and runs an engine on it. SetUp points
 * the global services at the fixture and describes the scenes but makes no engine, so a test can
 * fill the store first and then call start(). After that, tests reach objects through find() and
 * the controller through game(). TearDown takes back the global settings, which would otherwise
 * outlive the test.
 */
#include <gtest/gtest.h>

#include "PlaySceneFixture.h"
#include "game/GameComponents.h"
#include "gameplay/GameManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"

namespace pulp::test {
namespace {

// Makes buttons named "0" to "12", of which only the first carries the unlock flag. The order of
// children matters: the straw tests take the picture as child 0 and the marker as child 1. Sprite
// numbers are padded to two digits, so button 7 shows straw_07.svg and button 12 straw_12.svg.
std::string strawButtons() {
  std::string out;
  for (int i = 0; i < 13; ++i) {
    if (i) out += ",";
    out += R"({"name": ")" + std::to_string(i) + R"(", "components": [{"type": "Image"}, {"type": "Button"},
      {"type": "CheckScript", "Newname": "Straw", "ISUnlock": )" +
           (i == 0 ? "true" : "false") + R"(}],
      "children": [{"name": "Picture", "components": [{"type": "Image", "sprite": "straws/straw_)" +
           (i < 10 ? "0" : "") + std::to_string(i) + R"(.svg"}]},
                   {"name": "Marker", "active": false}]})";
  }
  return out;
}

// Pictures for the pop-up, in the same order as the buttons so that one index serves both. All
// start inactive, so an active one has been switched on by a purchase.
std::string strawPictures() {
  std::string out;
  for (int i = 0; i < 13; ++i)
    out += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "active": false})";
  return out;
}

// Buttons stand 100 apart from x -200 to 200 and are 80 wide, which leaves a gap of 20 between
// neighbours. The operations repeat after the third, so that a button's index and its operation
// can be told apart.
std::string fruitButtons() {
  std::string out;
  const char* ops[] = {"ClickFruit1", "ClickFruit2", "ClickFruit3", "ClickFruit1", "ClickFruit2"};
  for (int i = 0; i < 5; ++i) {
    out += std::string(i ? "," : "") + R"({"name": "F)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(-200 + 100 * i) + R"(, -400], "components": [{"type": "Image", "size": [80, 80]},
      {"type": "Button", "onClick": [{"target": "Game", "op": ")" +
           ops[i] +
           R"(", "arg": {"object": "Templates/Piece"}}]}],
      "children": [{"name": "Icon"}, {"name": "Count", "components": [{"type": "TextLabel", "text": "x0"}]}]})";
  }
  return out;
}

}  // namespace

void PlaySceneTest::SetUp() {
  Prefs::use(&prefs);
  // The fruit counters are static and would carry over from one test to the next in the same
  // process.
  GameManager::resetForTests();
  // The component types named in the scene text have to be registered before a scene is loaded.
  registerGameComponents();
  Log::setEcho(false);
  Log::setSink([this](std::string_view line, bool) { log.emplace_back(line); });
  // The sizes make a resting piece cross the line. The floor's top is at -120 + 10 = -110, so a
  // piece of radius 12 lies with its centre at -98, the height of the line. The cup walls leave x
  // -50 to 50 free, exactly the line's width. The template sits under an inactive parent and does
  // not fall itself; its copies go under the active Spawn.
  scenes.scene("2 GamePLay", R"({"objects": [
    {"name": "Templates", "active": false, "children": [
      {"name": "Piece", "tag": "fruit", "components": [{"type": "Image", "size": [24, 24]},
        {"type": "Collider", "shape": "circle", "radius": 12}, {"type": "Body"}]}]},
    {"name": "Cup", "children": [
      {"name": "Floor", "position": [0, -120], "components": [{"type": "Collider", "shape": "box", "size": [400, 20]}]},
      {"name": "Left", "position": [-60, 0], "components": [{"type": "Collider", "shape": "box", "size": [20, 260]}]},
      {"name": "Right", "position": [60, 0], "components": [{"type": "Collider", "shape": "box", "size": [20, 260]}]}]},
    {"name": "Game", "components": [
      {"type": "GameplayManager", "RateGame": 0, "PackageName": "com.pulpparade.game",
       "FruitSpawnner": "Game/Spawn", "Lines": "Game/Lines", "BlenderButton": "Game/Blender button",
       "BlenderButtonActive": "ui/blender_button_on.svg", "Particles": "Game/Particles",
       "NextButtons": "Game/NextButtons", "Coins": "HUD/Coins", "Levels": "Game/Levels", "BuyStraw": "HUD/Buy",
       "jug": "Game/jug", "Glass": "Game/Glass", "RewardButton": "HUD/Reward", "LoadingScreenAD": "HUD/Preview",
       "Loading": "Game/Loading", "StrawPanel": "StrawPanel", "Straw": "Straw", "ShowStraw": "ShowStraw"},
      {"type": "AudioSource", "clip": "blender.wav"}], "children": [
      {"name": "Spawn", "position": [0, 100]},
      {"name": "Lines", "children": [
        {"name": "Line", "position": [0, -98], "components": [{"type": "Image", "size": [100, 6]},
          {"type": "Collider", "shape": "box", "size": [100, 6], "isTrigger": true}, {"type": "CheckLine"}]}]},
      {"name": "Blender button", "components": [
        {"type": "Image", "sprite": "ui/blender_button_off.svg", "raycastTarget": false}, {"type": "Button"}]},
      {"name": "Particles", "active": false, "components": [{"type": "AudioSource", "clip": "coins.wav"}]},
      {"name": "NextButtons", "active": false},
      {"name": "Levels", "children": [{"name": "L0", "active": false}, {"name": "L1", "active": false},
                                      {"name": "L2", "active": false}]},
      {"name": "Loading", "active": false, "components": [
        {"type": "Loadingscreen", "LoadingPoints": "Game/Loading/Dots", "BluePoint": "ui/dot_blue.svg"}],
       "children": [{"name": "Dots", "children": [
         {"name": "D0", "components": [{"type": "Image"}]}, {"name": "D1", "components": [{"type": "Image"}]},
         {"name": "D2", "components": [{"type": "Image"}]}, {"name": "D3", "components": [{"type": "Image"}]},
         {"name": "D4", "components": [{"type": "Image"}]}]}]},
      {"name": "jug", "components": [{"type": "AudioSource", "clip": "jug.wav"}]},
      {"name": "Glass", "components": [{"type": "AudioSource", "clip": "drink.wav"}]}]},
    {"name": "HUD", "children": [
      {"name": "Coins", "components": [{"type": "TextLabel"}]},
      {"name": "Buy", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Reward", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Preview", "active": false, "components": [{"type": "Image"}]},
      {"name": "Fruits", "children": [)" +
                                 fruitButtons() + R"(]}]},
    {"name": "StrawPanel", "children": [)" +
                                 strawButtons() + R"(]},
    {"name": "Straw", "components": [{"type": "Image"}]},
    {"name": "ShowStraw", "active": false, "children": [{"name": "Card", "children": [
      {"name": "Pictures", "children": [)" +
                                 strawPictures() + R"(]}]}]}]})");
  scenes.scene("1 Main Menu", R"({"objects": [{"name": "Menu"}]})");
}

void PlaySceneTest::start(std::uint64_t seed) {
  // The store is read from here on, so preferences meant for the scene's start must already be in
  // it.
  engine = std::make_unique<Engine>(scenes.config(seed));
  ASSERT_TRUE(engine->start());
  engine->step();  // start steps run before the first frame update
}

void PlaySceneTest::TearDown() {
  // The engine goes first, while the log sink and the store it may still use are in place. The
  // sink holds a pointer to this fixture and must be removed before the fixture ends.
  engine.reset();
  Log::setSink({});
  Log::setEcho(true);
  Prefs::use(nullptr);
}

// Looks the controller up on each call, so it also finds the new one after a scene reload. A
// reference kept across a reload would point at the old one. Needs a started scene.
GameplayManager& PlaySceneTest::game() {
  return *Scenes::findActive("Game").get<GameplayManager>();
}

// Finds active objects only; for a hidden one the result tests false, which is how tests check
// that a pop-up is gone.
SceneObject PlaySceneTest::find(const std::string& name) {
  return Scenes::findActive(name);
}

// Plain substring match over all lines since SetUp or the last clear, in the order logged.
std::vector<std::string> PlaySceneTest::linesContaining(const std::string& piece) const {
  std::vector<std::string> out;
  for (const auto& l : log) {
    if (l.find(piece) != std::string::npos) out.push_back(l);
  }
  return out;
}

}  // namespace pulp::test
