/*
 * Builds the two test scenes as JSON and gives each ads test its own preferences, log capture and
 * network. SetUp installs the store and log sink, and startGame adds the scenes, the network and
 * the engine. TearDown takes these process-wide hooks out again, so the next test starts without
 * them.
 */
#include "AdsTestSupport.h"

#include "ads/RegisterAds.h"
#include "platform/Log.h"
#include "platform/Scenes.h"

namespace pulp::test {

std::string splashScene(const std::string& appKey) {
  return R"({"objects": [
    {"name": "AdManager", "components": [{"type": "AdManager", "AndroidAppKey": ")" +
         appKey + R"(", "iOSAppKey": "other-key"}],
     "children": [
      {"name": "MusicController", "components": [
        {"type": "AudioSource", "clip": "music.wav", "loop": true, "enabled": false}]},
      {"name": "SoundController", "components": [{"type": "AudioSource", "clip": "click.wav"}]}]},
    {"name": "AdStorage", "components": [{"type": "AdStorage"}]}]})";
}

std::string menuScene(const std::string& extraObjects) {
  return R"({"objects": [)" + extraObjects + R"({"name": "Menu"}]})";
}

void AdsTest::SetUp() {
  registerAdsComponents();
  Prefs::use(&store);
  Log::setSink(
      [this](std::string_view text, bool isError) { (isError ? errors : lines).emplace_back(text); });
  Log::setEcho(false);
}

void AdsTest::TearDown() {
  // The engine goes first, so its scene objects are torn down while the network and the store
  // still exist.
  engine.reset();
  network.reset();
  Ads::use(nullptr);
  Prefs::use(nullptr);
  Log::setSink({});
  Log::setEcho(true);
}

void AdsTest::startGame(DesktopAdsNetworkConfig config, const std::string& menu) {
  scenes.scene("P-Splash", splashScene());
  scenes.scene("1 Main Menu", menu);
  network = makeDesktopAdsNetwork(std::move(config));
  // The network is in use before the engine starts, so the splash scene's components find it from
  // their first frame.
  Ads::use(network.get());
  engine = std::make_unique<Engine>(scenes.config());
  ASSERT_TRUE(engine->start());
}

std::vector<std::string> AdsTest::managerLines() const {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (line.starts_with("talvo-script: ") || line.starts_with("I got ")) out.push_back(line);
  }
  return out;
}

int AdsTest::countLine(std::string_view text) const {
  int count = 0;
  for (const auto& line : lines) count += line == text ? 1 : 0;
  return count;
}

// Index 0 is MusicController and 1 is SoundController, following the child order in splashScene.
AudioSource* AdsTest::audio(int index) const {
  SceneObject manager = AdManager::Instance.object();
  return manager ? manager.child(index).get<AudioSource>() : nullptr;
}

}  // namespace pulp::test
