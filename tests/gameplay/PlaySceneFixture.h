#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/MemoryPreferenceStore.h"
#include "gameplay/GameplayManager.h"
#include "support/SceneFixture.h"

namespace pulp::test {

/// A small play scene: the controller with its fields, one fruit template, a cup with one fill line, five
/// fruit buttons (the fifth outside the four counters), three levels, a loading screen with five dots, the 13
/// straw buttons and the bought-straw pop-up. Runs on a real engine with a preference store in memory.
class PlaySceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Makes the engine and loads the scene (after the test has put what it wants into the store).
  void start(std::uint64_t seed = 7);
  GameplayManager& game();
  SceneObject find(const std::string& name);
  std::vector<std::string> linesContaining(const std::string& piece) const;

  MemoryPreferenceStore prefs;
  SceneFixture scenes;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> log;
};

}  // namespace pulp::test
