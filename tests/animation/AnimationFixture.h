#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/Component.h"
#include "platform/Registry.h"
#include "support/SceneFixture.h"

namespace pulp::test {

/// A component whose operations note each call with the frame it came in, as "text@frame", so tests can
/// check when animation events fired.
class Recorder : public Component {
 public:
  static std::vector<std::string>& calls();
  static void registerType();

  void mark(std::string text);
  void count(double n) { total += n; }
  /// Disables the Animator on its own object (an event that stops its own animator).
  void stopAnimator();

  double total = 0;
};

/// An engine on one scene whose asset folder is a temporary one holding the controller files a test writes.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Writes assets/animations/`name` of the temporary asset folder.
  void controller(const std::string& name, const std::string& json);
  /// Makes the engine on a scene (a JSON document) and loads it; the engine has not stepped yet.
  void startScene(const std::string& json);

  SceneFixture scenes;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> errors;
};

}  // namespace pulp::test
