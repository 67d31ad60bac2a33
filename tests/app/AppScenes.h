#pragma once
#include <string>

#include "platform/Math.h"

namespace pulp::test {

/// Small scenes of the app flow for the tests, as scene data text. Controls are 120x80 images, so a tap at
/// a control's position lands on it.
namespace AppScenes {

constexpr Vec2 kAccept{-200, -200};
constexpr Vec2 kPolicy{-60, -200};
constexpr Vec2 kDecline{80, -200};
constexpr Vec2 kBoxOne{200, -200};
constexpr Vec2 kBoxTwo{200, 0};

/// The start-up scene: the consent screen with accept (unusable until a box is checked), policy and decline
/// buttons and two check boxes pointing at the accept button; the "Next" screen. The controller comes
/// first, so its enable step meets the screens before they are in the world, as in the game's scene.
inline std::string startup(bool isConsent = true) {
  std::string scene = R"({"objects": [
    {"name": "Start", "components": [
      {"type": "PotraitKroScreneko", "isConsent": IS_CONSENT, "consentObj": "Consent", "consentNext": "Next"}]},
    {"name": "Consent", "active": false, "children": [
      {"name": "Accept", "position": [-200, -200], "components": [
        {"type": "Image", "size": [120, 80]},
        {"type": "Button", "interactable": false, "onClick": [{"target": "Consent/Accept", "op": "ClickMeBtnEvent"}]},
        {"type": "AcceptConsentBtn", "isAcceptBtn": true}]},
      {"name": "Policy", "position": [-60, -200], "components": [
        {"type": "Image", "size": [120, 80]},
        {"type": "Button", "onClick": [{"target": "Consent/Policy", "op": "ClickMeBtnEvent"}]},
        {"type": "AcceptConsentBtn", "isLink": true}]},
      {"name": "Decline", "position": [80, -200], "components": [
        {"type": "Image", "size": [120, 80]},
        {"type": "Button", "onClick": [{"target": "Consent/Decline", "op": "ClickMeBtnEvent"}]},
        {"type": "AcceptConsentBtn"}]},
      {"name": "BoxOne", "position": [200, -200], "components": [
        {"type": "Image", "size": [120, 80]},
        {"type": "Button", "onClick": [{"target": "Consent/BoxOne", "op": "ToggleClicked"}]},
        {"type": "toggleOnOff", "myToggle": "Consent/BoxOne/Mark", "accepted": "Consent/Accept"}],
        "children": [{"name": "Mark", "active": false}]},
      {"name": "BoxTwo", "position": [200, 0], "components": [
        {"type": "Image", "size": [120, 80]},
        {"type": "Button", "onClick": [{"target": "Consent/BoxTwo", "op": "ToggleClicked"}]},
        {"type": "toggleOnOff", "myToggle": "Consent/BoxTwo/Mark", "accepted": "Consent/Accept"}],
        "children": [{"name": "Mark", "active": false}]}]},
    {"name": "Next", "active": false}]})";
  scene.replace(scene.find("IS_CONSENT"), 10, isConsent ? "true" : "false");
  return scene;
}

/// The splash scene: the splash picture with its controller `next`, and (optionally) the ad manager with its
/// music and click-sound players, as the game's splash scene holds them.
inline std::string splash(bool canshowLogs = false, bool withAdManager = true) {
  std::string scene = R"({"objects": [
    {"name": "Splash", "components": [{"type": "Image", "size": [540, 960], "raycastTarget": false},
      {"type": "next", "canshowLogs": CAN_SHOW_LOGS, "splashTimer": 0.5}]})";
  scene.replace(scene.find("CAN_SHOW_LOGS"), 13, canshowLogs ? "true" : "false");
  if (withAdManager) {
    scene += R"(,
    {"name": "AdManager", "components": [{"type": "AdManager", "AndroidAppKey": "test-app-key"}], "children": [
      {"name": "MusicController", "components": [
        {"type": "AudioSource", "clip": "music.wav", "loop": true, "enabled": false}]},
      {"name": "SoundController", "components": [{"type": "AudioSource", "clip": "click.wav"}]}]})";
  }
  return scene + "]}";
}

/// A scene holding one empty object of the given name, to tell which scene is on.
inline std::string marker(const std::string& name) {
  return R"({"objects": [{"name": ")" + name + R"("}]})";
}

}  // namespace AppScenes
}  // namespace pulp::test
