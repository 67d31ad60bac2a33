#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace pulp::test {

/// The main menu as the tests use it: the controller, a coin label, the three switches, a play button, a
/// switch object named after no key, and whatever extra roots a test adds (the quit dialog, audio players).
namespace MenuScenes {

constexpr Vec2 kMusic{-150, 0};
constexpr Vec2 kSound{0, 0};
constexpr Vec2 kVibration{150, 0};
constexpr Vec2 kPlay{0, -300};

/// Two audio players named as the ad manager names its children, on one object of the scene.
inline const std::string kAudioPlayers = R"({"name": "Audio", "children": [
  {"name": "MusicController", "components": [{"type": "AudioSource", "clip": "music.wav", "loop": true}]},
  {"name": "SoundController", "components": [{"type": "AudioSource", "clip": "click.wav"}]}]})";

/// A quit dialog without a tween.
inline const std::string kPlainQuitDialog = R"({"name": "Quit", "active": false})";

inline std::string switchObject(const char* key, Vec2 at) {
  return std::string(R"({"name": ")") + key + R"(", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + R"(], "components": [
      {"type": "Image", "size": [120, 80]},
      {"type": "Button", "onClick": [{"target": "Menu", "op": "SettingButton", "arg": ")" +
         key + R"("}]},
      {"type": "CheckSetting"}],
    "children": [{"name": "On"}, {"name": "Off"}]})";
}

inline std::string menu(const std::vector<std::string>& extraRoots = {kPlainQuitDialog, kAudioPlayers}) {
  std::string scene = R"({"objects": [
    {"name": "Menu", "components": [{"type": "MainMenuController", "PackageName": "com.pulpparade.blender",
      "QuitDialouge": "Quit", "Coins": "CoinLabel"}]},
    {"name": "CoinLabel", "components": [{"type": "TextLabel"}]},
    {"name": "Play", "position": [0, -300], "components": [{"type": "Image", "size": [120, 80]},
      {"type": "Button", "onClick": [{"target": "Menu", "op": "ChangeScene"}]}]},
    {"name": "Other", "components": [{"type": "CheckSetting"}], "children": [{"name": "On"}, {"name": "Off"}]},
    )";
  scene += switchObject("Music", kMusic) + ",\n" + switchObject("Sound", kSound) + ",\n" +
           switchObject("Vibration", kVibration);
  for (const std::string& root : extraRoots) scene += ",\n" + root;
  return scene + "]}";
}

}  // namespace MenuScenes
}  // namespace pulp::test
