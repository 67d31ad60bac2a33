#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContactJournal.h"
#include "engine/Engine.h"
#include "support/SceneFixture.h"

namespace pulp::test {

/// A fruit-like piece: a dynamic circle of radius 12 (or a hexagon of the same size) with a journal labelled
/// by its name.
std::string piece(const std::string& name, float x, float y, const std::string& tag = "fruit",
                  bool hexagon = false);
/// A static box collider tagged with its name; a trigger (a fill line) when `trigger`, with a journal.
std::string box(const std::string& name, float x, float y, float w, float h, bool trigger);

/// An engine on a one-scene fixture for physics tests (canvas px, 100 px = 1 m), with the log captured.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Loads a scene made of the given objects (JSON object texts) and returns its engine.
  Engine& load(const std::vector<std::string>& objects);

  SceneFixture scenes;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> logLines;
};

}  // namespace pulp::test
