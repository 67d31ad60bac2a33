// One physics step of fruit pieces in the blender cup, two ways: a bare Box2D world, and a whole frame of
// our engine with the same bodies as scene objects (Collider, Body and a small component each), so the
// difference is what the engine adds: following objects, writing bodies back, contact reports and frame
// updates. Targets: the engine frame at most 1.15 times the bare step; with 100 pieces under 0.4 ms.
// Run on one core: taskset -c 2 pulp_bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "StepsInTurns.h"
#include "engine/Engine.h"
#include "engine/PhysicsWorld.h"
#include "platform/Component.h"
#include "platform/Registry.h"

namespace {

using pulp::Vec2;
constexpr float kPx = pulp::PhysicsWorld::kPixelsPerMetre;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSettleSteps = 600;
constexpr int kFallingSteps = 60;  // the falling runs time the first second after the drop, again and again

// The scene in metres: a cup 3 m wide with walls 10 m high, 20 full-width sensor lines 0.25 m apart, and the
// pieces in a jittered grid above the floor, half circles of radius 0.12 m, half polygons of 6 to 8 sides.
constexpr float kHalfWidth = 1.5f;
constexpr float kWallHeight = 10.0f;
constexpr int kLines = 20;
constexpr float kPieceRadius = 0.12f;

struct PiecePlacement {
  float x, y;
  int sides;  // 0: a circle
};

std::vector<PiecePlacement> pieces(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
  std::vector<PiecePlacement> out;
  for (int i = 0; i < count; ++i) {
    const int column = i % 10;
    const int row = i / 10;
    out.push_back({-1.35f + 0.3f * static_cast<float>(column) + jitter(random),
                   0.3f + 0.3f * static_cast<float>(row) + jitter(random), i % 2 == 0 ? 0 : 6 + (i / 2) % 3});
  }
  return out;
}

std::vector<Vec2> outline(int sides) {
  std::vector<Vec2> points;
  for (int k = 0; k < sides; ++k) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(sides);
    points.push_back({kPieceRadius * std::cos(a), kPieceRadius * std::sin(a)});
  }
  return points;
}

// Clockwise around the inside (y up), so the one-sided chain faces into the cup.
const std::vector<Vec2> kCup{
    {kHalfWidth, kWallHeight}, {kHalfWidth, 0}, {-kHalfWidth, 0}, {-kHalfWidth, kWallHeight}};

float lineHeight(int k) {
  return 0.25f * static_cast<float>(k + 1);
}

// The bare world, set up as the engine sets up the scene below.
class BareWorld {
 public:
  explicit BareWorld(int count) : world_({0, -9.8f}) {
    b2BodyDef cupDef;
    b2Body* cup = world_.CreateBody(&cupDef);
    std::vector<b2Vec2> path;
    for (Vec2 p : kCup) path.push_back({p.x, p.y});
    b2ChainShape chain;
    chain.CreateChain(path.data(), static_cast<int32>(path.size()), 2.0f * path[0] - path[1],
                      2.0f * path[3] - path[2]);
    fixture(cup, chain, false);
    for (int k = 0; k < kLines; ++k) {
      b2BodyDef lineDef;
      lineDef.position = {0, lineHeight(k)};
      b2PolygonShape line;
      line.SetAsBox(kHalfWidth, 0.02f);
      fixture(world_.CreateBody(&lineDef), line, true);
    }
    for (const PiecePlacement& placed : pieces(count)) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = {placed.x, placed.y};
      def.angularDamping = 0.05f;
      b2Body* body = world_.CreateBody(&def);
      if (placed.sides == 0) {
        b2CircleShape circle;
        circle.m_radius = kPieceRadius;
        fixture(body, circle, false);
      } else {
        std::vector<b2Vec2> corners;
        for (Vec2 p : outline(placed.sides)) corners.push_back({p.x, p.y});
        b2PolygonShape polygon;
        polygon.Set(corners.data(), static_cast<int32>(corners.size()));
        fixture(body, polygon, false);
      }
    }
  }
  void step() { world_.Step(kStep, 8, 3); }

 private:
  static void fixture(b2Body* body, const b2Shape& shape, bool sensor) {
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = 0.4f;
    def.density = 1;
    def.isSensor = sensor;
    body->CreateFixture(&def);
  }
  b2World world_;
};

// The small component each piece carries: a frame update that does little.
class PieceTicker : public pulp::Component {
 public:
  int frames = 0;
  void onUpdate() override { ++frames; }
};

// The fill line's work on a contact: a tag check and a flag.
class LineMark : public pulp::Component {
 public:
  bool done = false;
  void onSensorStay(const pulp::Contact& c) override { done = c.otherTag == "fruit"; }
  void onSensorEnd(const pulp::Contact& c) override {
    if (c.otherTag == "fruit") done = false;
  }
};

nlohmann::json points(const std::vector<Vec2>& metres) {
  nlohmann::json list = nlohmann::json::array();
  for (Vec2 p : metres) list.push_back({p.x * kPx, p.y * kPx});
  return list;
}

// The same scene as scene data: the cup, the lines under "Lines", and one root object per piece (copies of a
// template are roots).
std::string sceneJson(int count) {
  using nlohmann::json;
  json lines = json::array();
  for (int k = 0; k < kLines; ++k) {
    lines.push_back({{"name", "Line" + std::to_string(k)},
                     {"position", {0, lineHeight(k) * kPx}},
                     {"components",
                      {{{"type", "Collider"}, {"size", {2 * kHalfWidth * kPx, 4}}, {"isTrigger", true}},
                       {{"type", "LineMark"}}}}});
  }
  json objects = json::array();
  objects.push_back({{"name", "Cup"},
                     {"components", {{{"type", "Collider"}, {"shape", "chain"}, {"points", points(kCup)}}}}});
  objects.push_back({{"name", "Lines"}, {"children", lines}});
  int i = 0;
  for (const PiecePlacement& placed : pieces(count)) {
    json collider =
        placed.sides == 0
            ? json{{"type", "Collider"}, {"shape", "circle"}, {"radius", kPieceRadius * kPx}}
            : json{{"type", "Collider"}, {"shape", "polygon"}, {"points", points(outline(placed.sides))}};
    objects.push_back({{"name", "Piece" + std::to_string(i++)},
                       {"tag", "fruit"},
                       {"position", {placed.x * kPx, placed.y * kPx}},
                       {"components", {collider, {{"type", "Body"}}, {{"type", "PieceTicker"}}}}});
  }
  return json{{"objects", objects}}.dump();
}

// An engine on the generated scene, its file removed afterwards.
class GameScene {
 public:
  explicit GameScene(int count)
      : file_(std::filesystem::temp_directory_path() /
              ("pulp-physics-bench-" + std::to_string(::getpid()) + ".json")) {
    pulp::ComponentRegistry::instance().add<PieceTicker>("PieceTicker");
    pulp::ComponentRegistry::instance().add<LineMark>("LineMark");
    std::ofstream(file_) << sceneJson(count);
    pulp::EngineConfig config;
    config.scenes = {{"PhysicsBench", file_}};
    engine_ = std::make_unique<pulp::Engine>(config);
    if (!engine_->start()) engine_.reset();
  }
  ~GameScene() {
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;
  pulp::Engine* engine() { return engine_.get(); }
  void step() { engine_->step(); }

 private:
  std::filesystem::path file_;
  std::unique_ptr<pulp::Engine> engine_;
};

template <class Scene>
void settled(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kSettleSteps; ++i) scene.step();
  for (auto _ : state) scene.step();
}

template <class Scene>
void falling(benchmark::State& state) {
  auto scene = std::make_unique<Scene>(static_cast<int>(state.range(0)));
  int steps = 0;
  for (auto _ : state) {
    if (steps++ == kFallingSteps) {
      state.PauseTiming();
      scene.reset();  // one engine at a time
      scene = std::make_unique<Scene>(static_cast<int>(state.range(0)));
      steps = 1;
      state.ResumeTiming();
    }
    scene->step();
  }
}

// The settled pile in one world, taken in turns: the engine's own Box2D world stepped alone, then the whole
// engine frame, so both see the same bodies in the same state on the same machine moment. The timed figure is
// the engine frame; counters bare_us, engine_us and ratio compare the two (the separate bare world above
// settles into a pile of its own, which can cost a little more or less).
void settledPair(benchmark::State& state) {
  GameScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kSettleSteps; ++i) scene.step();
  pulp::PhysicsWorld& world = *scene.engine()->physicsWorld();
  timeStepsInTurns(
      state, [&] { world.stepBodiesOnly(kStep); }, [&] { scene.step(); });
}

// Named by state and piece count; each bare step runs right before its engine frame so both see the same
// machine state.
const bool kRegistered = [] {
  for (int count : {100, 300}) {
    const std::string n = std::to_string(count);
    auto options = [count](benchmark::internal::Benchmark* b) {
      b->Arg(count)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    options(
        benchmark::RegisterBenchmark(("PhysicsSettled" + n + "/BareWorldStep").c_str(), settled<BareWorld>));
    options(
        benchmark::RegisterBenchmark(("PhysicsSettled" + n + "/EngineFrame").c_str(), settled<GameScene>));
    options(benchmark::RegisterBenchmark(("PhysicsSettled" + n + "/SameWorldPair").c_str(), settledPair)
                ->UseManualTime());
    options(
        benchmark::RegisterBenchmark(("PhysicsFalling" + n + "/BareWorldStep").c_str(), falling<BareWorld>));
    options(
        benchmark::RegisterBenchmark(("PhysicsFalling" + n + "/EngineFrame").c_str(), falling<GameScene>));
  }
  return true;
}();

}  // namespace
