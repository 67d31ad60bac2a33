#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppScenes.h"
#include "app/AppTestKit.h"
#include "app/MenuScenes.h"
#include "devices/DesktopAdsNetwork.h"
#include "engine/Engine.h"
#include "game/GameComponents.h"
#include "platform/AdsSdk.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "support/SceneFixture.h"

namespace pulp::test {

/// The play scene's stand-in: one control that goes back to the main menu.
class StubPlayScene : public Component {
 public:
  void BackToMenu() { Scenes::load("1 Main Menu"); }
  static void registerType() {
    ComponentRegistry::instance()
        .add<StubPlayScene>("StubPlayScene")
        .op("BackToMenu", &StubPlayScene::BackToMenu);
  }
};

/// The game's four scenes in build order (start-up, main menu at index 1, splash, play), the desktop ads
/// network and a captured log; each test brings its own preference store.
class AppFlowTest : public ::testing::Test {
 protected:
  static constexpr Vec2 kBack{0, 300};

  void SetUp() override {
    registerGameComponents();
    StubPlayScene::registerType();
    scenes.scene("0 Start", AppScenes::startup())
        .scene("1 Main Menu", MenuScenes::menu({MenuScenes::kPlainQuitDialog}))
        .scene("P-Splash", AppScenes::splash())
        .scene("2 GamePLay", R"({"objects": [{"name": "Back", "position": [0, 300], "components": [
          {"type": "Image", "size": [120, 80]},
          {"type": "Button", "onClick": [{"target": "Back", "op": "BackToMenu"}]},
          {"type": "StubPlayScene"}]}]})");
  }
  void TearDown() override {
    engine.reset();
    network.reset();
    Ads::use(nullptr);
  }
  /// A launch of the game: a new network and engine on the start-up scene.
  void launch() {
    engine.reset();
    network = makeDesktopAdsNetwork({});
    Ads::use(network.get());
    engine = std::make_unique<Engine>(scenes.config());
    engine->setUrlHandler(&urls);
    ASSERT_TRUE(engine->start());
  }
  /// Runs frames until the scene `name` is on, at most `seconds`; true when it came.
  bool runUntilScene(const std::string& name, double seconds = 5) {
    const double until = Clock::time() + seconds;
    while (Scenes::activeName() != name && Clock::time() < until && !App::quitRequested()) engine->step();
    return Scenes::activeName() == name;
  }
  /// The ad manager's player on child `index` (0 music, 1 click).
  static AudioSource* adPlayer(int index) {
    return Scenes::findActive("AdManager").child(index).get<AudioSource>();
  }

  LogCapture log;
  RecordingUrls urls;
  SceneFixture scenes;
  std::unique_ptr<DesktopAdsNetwork> network;
  std::unique_ptr<Engine> engine;
};

}  // namespace pulp::test
