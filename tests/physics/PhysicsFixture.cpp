/*
 * Sets up and tears down the state that physics tests share, and builds their scenes as JSON text.
 * The object builders return one object each, load() joins such texts into a scene and starts an
 * engine on it, and the fixture keeps that engine until the test ends.
 */
#include "PhysicsFixture.h"

#include "platform/Log.h"

namespace pulp::test {

void PhysicsTest::SetUp() {
  ContactJournal::registerType();
  // The list is static, so entries of an earlier test would otherwise still be in it.
  ContactJournal::entries().clear();
  Log::setSink([this](std::string_view line, bool) { logLines.emplace_back(line); });
  Log::setEcho(false);
}

void PhysicsTest::TearDown() {
  // The engine goes first, while the sink that captures this fixture is still in place.
  engine.reset();
  Log::setSink({});
  Log::setEcho(true);
}

Engine& PhysicsTest::load(const std::vector<std::string>& objects) {
  std::string json = R"({"objects": [)";
  for (std::size_t i = 0; i < objects.size(); ++i) json += (i ? ",\n" : "") + objects[i];
  json += "]}";
  scenes.scene("Physics", json);
  engine = std::make_unique<Engine>(scenes.config());
  EXPECT_TRUE(engine->start());
  return *engine;
}

std::string piece(const std::string& name, float x, float y, const std::string& tag, bool hexagon) {
  // The hexagon's corners lie 12 px from its centre: 6 squared plus 10.4 squared is about 144.
  const std::string shape =
      hexagon
          ? R"("shape": "polygon", "points": [[12, 0], [6, 10.4], [-6, 10.4], [-12, 0], [-6, -10.4], [6, -10.4]])"
          : R"("shape": "circle", "radius": 12)";
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(], "components": [{"type": "Collider", )" + shape +
         R"(}, {"type": "Body"}, {"type": "ContactJournal", "label": ")" + name + R"("}]})";
}

std::string box(const std::string& name, float x, float y, float w, float h, bool trigger) {
  return R"({"name": ")" + name + R"(", "tag": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(], "components": [{"type": "Collider", "size": [)" + std::to_string(w) +
         ", " + std::to_string(h) + R"(], "isTrigger": )" + (trigger ? "true" : "false") +
         R"(}, {"type": "ContactJournal", "label": ")" + name + R"("}]})";
}

}  // namespace pulp::test
