#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdManager.h"
#include "devices/DesktopAdsNetwork.h"
#include "engine/Engine.h"
#include "engine/MemoryPreferenceStore.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Prefs.h"
#include "support/SceneFixture.h"

namespace pulp::test {

/// A preference store that remembers every write, in order, as "key=value".
class RecordingStore final : public PreferenceStore {
 public:
  bool hasKey(std::string_view key) const override { return values.hasKey(key); }
  std::int32_t getInt(std::string_view key) const override { return values.getInt(key); }
  void setInt(std::string_view key, std::int32_t value) override {
    writes.push_back(std::string(key) + "=" + std::to_string(value));
    values.setInt(key, value);
  }
  float getFloat(std::string_view key) const override { return values.getFloat(key); }
  void setFloat(std::string_view key, float value) override { values.setFloat(key, value); }
  std::string getString(std::string_view key) const override { return values.getString(key); }
  void setString(std::string_view key, std::string_view value) override {
    writes.push_back(std::string(key) + "=" + std::string(value));
    values.setString(key, value);
  }
  void save() override {}

  MemoryPreferenceStore values;
  std::vector<std::string> writes;
};

/// The splash scene as the game builds it: the manager with its music and click-sound children.
std::string splashScene(const std::string& appKey = "test-app-key");
/// A main menu; `extraObjects` are more objects of its list (JSON, each followed by a comma).
std::string menuScene(const std::string& extraObjects = "");

/// An engine on a splash scene (build index 0) and a main menu (build index 1), with the desktop ads network
/// in use, a recording preference store and every log line captured.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Makes the network (with `config`) and the engine, and starts on the splash scene.
  void startGame(DesktopAdsNetworkConfig config = {}, const std::string& menu = menuScene());
  /// Runs frames until `done` holds, at most `seconds` of game time; true when it held.
  template <class Done>
  bool runUntil(Done done, double seconds = 10) {
    const double until = Clock::time() + seconds;
    while (!done()) {
      if (Clock::time() >= until) return false;
      engine->step();
    }
    return true;
  }
  /// The lines of the ad manager (its handlers and pause forwarding), in order.
  std::vector<std::string> managerLines() const;
  /// How many captured lines equal `text`.
  int countLine(std::string_view text) const;
  /// The coin balance.
  std::int32_t coins() const { return store.getInt("Coins"); }
  /// The ad manager's audio source on child `index`.
  AudioSource* audio(int index) const;

  RecordingStore store;
  SceneFixture scenes;
  std::unique_ptr<DesktopAdsNetwork> network;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

}  // namespace pulp::test
