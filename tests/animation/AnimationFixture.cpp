/*
 * Feeds the animation tests with temporary controller files, a running engine and two logs: calls
 * made by clips, and error lines. A test writes its controllers first, then starts the scene that
 * names them, then steps the engine. The call list is static and outlives a test, so set-up
 * empties it.
 */
#include "AnimationFixture.h"

#include <filesystem>
#include <fstream>

#include "platform/Animator.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace pulp::test {

std::vector<std::string>& Recorder::calls() {
  static std::vector<std::string> list;
  return list;
}

void Recorder::registerType() {
  ComponentRegistry::instance()
      .add<Recorder>("Recorder")
      .op("mark", &Recorder::mark)
      .op("count", &Recorder::count)
      .op("stopAnimator", &Recorder::stopAnimator);
}

void Recorder::mark(std::string text) {
  calls().push_back(text + "@" + std::to_string(Clock::frame()));
}

void Recorder::stopAnimator() {
  if (auto* animator = object().get<Animator>()) animator->setEnabled(false);
}

void AnimationTest::SetUp() {
  Recorder::registerType();
  Recorder::calls().clear();
  Log::setEcho(false);
  Log::setSink([this](std::string_view line, bool isError) {
    if (isError) errors.emplace_back(line);
  });
}

void AnimationTest::TearDown() {
  // The engine goes first, while the sink that writes into this fixture's `errors` is still in
  // place.
  engine.reset();
  Log::setSink({});
  Log::setEcho(true);
}

void AnimationTest::controller(const std::string& name, const std::string& json) {
  std::filesystem::create_directories(scenes.dir() / "animations");
  std::ofstream(scenes.dir() / "animations" / name) << json;
}

void AnimationTest::startScene(const std::string& json) {
  scenes.scene("test", json);
  EngineConfig config = scenes.config();
  config.assetDir = scenes.dir();
  config.physics = false;
  engine = std::make_unique<Engine>(config);
  // A failed ASSERT returns from this helper alone; the calling test runs on.
  ASSERT_TRUE(engine->start());
}

}  // namespace pulp::test
