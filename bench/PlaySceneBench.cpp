// The real play scene, loaded through the game's composition root (headless, fast), reached the way a player
// reaches it (the bot accepts the consent screen and presses Play) and filled through presses on the level's
// fruit buttons, which run the controller's fruit operations:
// - PlayStep<N>Pieces: one engine step with N pieces dropped and settled, every fill line covered
//   (target with 60 pieces: under 0.3 ms on one core);
// - PlayPhysics300Pieces/BareAndEngineStep: the same bodies in the same Box2D world stepped alone, with
//   nothing of ours around the step, in turns with the engine's whole step (target: ratio at most 1.15);
// - PlayFrame60Pieces: the frame drawn by our renderer on the software path into a 540x960 surface, and
//   .../BareSdl, the same draw calls (textures, places, turns, tints) issued straight to SDL: the floor
//   (target: under 4 ms, or at most 1.2 times the floor);
// - PlayBot10Levels: the fast bot through the front-end over 10 levels; counter game_per_wall is the ratio of
//   game time to wall time (target at least 100).
// Run on one core: taskset -c 2 pulp_bench --benchmark_filter=Play
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StepsInTurns.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "engine/PhysicsWorld.h"
#include "frontend/CanvasView.h"
#include "frontend/FontLocator.h"
#include "frontend/FrontEnd.h"
#include "frontend/Renderer.h"
#include "frontend/SvgText.h"
#include "frontend/Window.h"
#include "game/AutoPlayer.h"
#include "game/GameSetup.h"
#include "gameplay/GameplayManager.h"
#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace {
namespace fs = std::filesystem;
using pulp::SceneObject;
using pulp::Vec2;
using pulp::Vec3;

constexpr const char* kPlayScene = "2 GamePLay";
constexpr float kPx = pulp::PhysicsWorld::kPixelsPerMetre;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr int kTapGapFrames = 12;   // between two fruit taps: each piece clears the spawn point first
constexpr int kSettleFrames = 600;  // 10 s for the pile to come to rest after the last tap
constexpr int kQuietFrames = 300;
constexpr int kSettleLimit = 60 * 120;
constexpr int kReachLimit = 60 * 120;

void quiet() {
  // The frame benchmarks draw into memory; keep SDL off the GL framebuffer path.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

fs::path freshDataDir(const std::string& what) {
  const fs::path dir =
      fs::temp_directory_path() / ("pulp-play-bench-" + what + "-" + std::to_string(getpid()));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  return dir;
}

// The game on the play scene with a number of pieces in the blender. One at a time (one engine per
// process): the benchmarks share the last one made and make another only for another piece count.
class PlayScene {
 public:
  static PlayScene* withPieces(int pieces, std::string& error) {
    static std::unique_ptr<PlayScene> current;
    if (current && current->pieces_ == pieces) return current.get();
    current.reset();
    current.reset(new PlayScene(pieces));
    error = current->error_;
    if (!error.empty()) current.reset();
    return current.get();
  }
  static void release() {
    std::string ignored;
    withPieces(-1, ignored);
  }

  pulp::Engine& engine() { return setup_->engine(); }
  pulp::GameplayManager* controller() const {
    SceneObject game = pulp::Scenes::findActive("Game");
    return game ? game.get<pulp::GameplayManager>() : nullptr;
  }
  int piecesInScene() const {
    const auto* c = controller();
    return c ? c->FruitSpawnner.childCount() : 0;
  }
  // Pieces that moved in one more step (their bodies are awake), and pieces that fell out of the jar below
  // the screen.
  void countPieces(benchmark::State& state) {
    const SceneObject spawner = controller()->FruitSpawnner;
    std::vector<Vec3> before;
    for (int i = 0; i < spawner.childCount(); ++i) before.push_back(spawner.child(i).worldPosition());
    engine().step();
    int moving = 0, below = 0;
    for (int i = 0; i < spawner.childCount() && i < static_cast<int>(before.size()); ++i) {
      const Vec3 p = spawner.child(i).worldPosition();
      moving += p != before[static_cast<std::size_t>(i)];
      below += p.y < -480;
    }
    state.counters["moving"] = moving;
    state.counters["fallen"] = below;
  }

 private:
  explicit PlayScene(int pieces) : pieces_(pieces) {
    if (pieces < 0) return;
    dataDir_ = freshDataDir("scene");
    pulp::GameOptions options;
    options.headless = true;
    options.fast = true;
    options.dataDir = dataDir_;
    setup_ = std::make_unique<pulp::GameSetup>(options);
    if (!setup_->start()) {
      error_ = "the game did not start";
      return;
    }
    if (!reachPlayScene()) return;
    dropPieces();
  }

 public:
  ~PlayScene() {
    setup_.reset();
    std::error_code ignored;
    if (!dataDir_.empty()) fs::remove_all(dataDir_, ignored);
  }
  PlayScene(const PlayScene&) = delete;
  PlayScene& operator=(const PlayScene&) = delete;

 private:
  // The bot plays until its first fruit tap has landed (press and release both done), then hands over.
  bool reachPlayScene() {
    pulp::AutoPlayer bot(engine(), &setup_->ads());
    bot.report = [](const std::string&) {};
    for (int frame = 0; frame < kReachLimit; ++frame) {
      if (!bot.beforeFrame()) break;
      engine().step();
      if (pulp::Scenes::activeName() == kPlayScene && piecesInScene() > 0) return true;
    }
    error_ = "the bot did not reach the play scene: " + bot.summary().failure;
    return false;
  }

  // Taps the level's fruit buttons in turn until the count is reached, then lets the pile settle.
  void dropPieces() {
    pulp::GameplayManager* game = controller();
    SceneObject row = game->Levels.child(pulp::Prefs::getInt("Levels")).findChild("Fruits");
    if (!row || row.childCount() == 0) {
      error_ = "the level has no fruit buttons";
      return;
    }
    for (int tap = 0; piecesInScene() < pieces_; ++tap) {
      const Vec3 at = row.child(tap % row.childCount()).worldPosition();
      engine().pointerDown({at.x, at.y});
      step();
      engine().pointerUp({at.x, at.y});
      for (int i = 0; i < kTapGapFrames; ++i) step();
      if (tap > 4 * pieces_) {
        error_ = "the fruit buttons stopped making pieces";
        return;
      }
    }
    settle();
    if (!controller()->fillingDone()) error_ = "the fill lines are not all covered";
  }

  void step() { engine().step(); }

  // A big pile takes a while to come to rest: at least kSettleFrames, then until no piece has fallen asleep
  // for kQuietFrames (pieces that spilled out of the jar fall for ever and never sleep).
  void settle() {
    const pulp::PhysicsWorld& world = *engine().physicsWorld();
    for (int i = 0; i < kSettleFrames; ++i) step();
    int awake = world.awakeBodyCount();
    for (int quiet = 0, frame = 0; quiet < kQuietFrames && frame < kSettleLimit; ++frame) {
      step();
      const int now = world.awakeBodyCount();
      quiet = now == awake ? quiet + 1 : 0;
      awake = now;
    }
  }

  int pieces_;
  fs::path dataDir_;
  std::unique_ptr<pulp::GameSetup> setup_;
  std::string error_;
};

// The play scene with the benchmark's piece count, or null with the benchmark skipped and the reason given.
PlayScene* sceneOrSkip(benchmark::State& state) {
  std::string error;
  PlayScene* scene = PlayScene::withPieces(static_cast<int>(state.range(0)), error);
  if (!scene) state.SkipWithError(error.c_str());
  return scene;
}

void BM_PlayStep(benchmark::State& state) {
  PlayScene* scene = sceneOrSkip(state);
  if (!scene) return;
  for (auto _ : state) scene->engine().step();
  state.counters["awake"] = scene->engine().physicsWorld()->awakeBodyCount();
  scene->countPieces(state);
  state.counters["pieces"] = scene->piecesInScene();
  state.counters["bodies"] = scene->engine().physicsWorld()->bodyCount();
}

// The same bodies in the same world, stepped alone (what the step costs with nothing of ours around it),
// and the engine's whole step, taken in turns so that both see the same pile and the same machine: the
// timed figure is the engine step; counters bare_us, engine_us and ratio compare the two.
void BM_PlayPhysicsPair(benchmark::State& state) {
  PlayScene* scene = sceneOrSkip(state);
  if (!scene) return;
  pulp::PhysicsWorld& world = *scene->engine().physicsWorld();
  timeStepsInTurns(
      state, [&] { world.stepBodiesOnly(static_cast<float>(pulp::Clock::kStep)); },
      [&] { scene->engine().step(); });
  state.counters["awake"] = world.awakeBodyCount();
  state.counters["bodies"] = world.bodyCount();
}

// Our renderer on the software path into a 540x960 surface; the scene steps between frames (untimed), so
// the animations move as they do in the game.
void BM_PlayFrame(benchmark::State& state) {
  quiet();
  PlayScene* scene = sceneOrSkip(state);
  if (!scene) return;
  auto window = pulp::Window::offscreen(540, 960);
  pulp::Renderer renderer(window->renderer(), scene->engine().config().assetDir / "sprites",
                          pulp::findGameFonts());
  renderer.drawScene();  // rasterise once, outside the measurement
  window->present();
  std::vector<pulp::DrawItem> items;
  for (auto _ : state) {
    state.PauseTiming();
    scene->engine().step();
    state.ResumeTiming();
    renderer.drawScene();
    window->present();
  }
  pulp::collectDrawList(items);
  state.counters["items"] = static_cast<double>(items.size());
}

// The same frame with nothing of ours in between: one frame's draw calls are worked out once (texture made
// from the same file at the same pixel size, the same place, turn, flip and tint), then issued straight to
// SDL each frame. Labels are set again each frame only where their text changes in the game (none here
// while the pile rests), so they are plain copies.
class BareFrame {
 public:
  struct Call {
    SDL_Texture* texture;
    SDL_FRect dst;
    double angle;
    SDL_FPoint pivot;
    SDL_RendererFlip flip;
    SDL_Color tint;
  };

  explicit BareFrame(const fs::path& spriteDir)
      : target_(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(target_)),
        spriteDir_(spriteDir) {
    TTF_Init();
    fonts_ = pulp::findGameFonts();
  }
  ~BareFrame() {
    for (auto& [key, t] : textures_) SDL_DestroyTexture(t);
    for (auto& [key, f] : fontsBySize_) TTF_CloseFont(f);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
    TTF_Quit();
  }
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  // Works out the calls for the draw list of the running engine (the canvas fills the 540x960 surface).
  void plan() {
    std::vector<pulp::DrawItem> items;
    pulp::collectDrawList(items);
    for (const pulp::DrawItem& item : items) {
      if (const auto* image = dynamic_cast<const pulp::Image*>(item.component)) {
        planImage(item.object, *image);
      } else if (const auto* label = dynamic_cast<const pulp::TextLabel*>(item.component)) {
        planLabel(item.object, *label);
      }
    }
  }

  void draw() {
    SDL_SetRenderDrawColor(renderer_, 41, 43, 51, 255);
    SDL_RenderClear(renderer_);
    for (const Call& c : calls_) {
      SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
      SDL_SetTextureAlphaMod(c.texture, c.tint.a);
      if (c.angle == 0 && c.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.dst);
      } else {
        SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.dst, c.angle, &c.pivot, c.flip);
      }
    }
    SDL_RenderPresent(renderer_);
  }
  std::size_t calls() const { return calls_.size(); }

 private:
  static Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
  static SDL_RendererFlip flipOf(Vec2 s) {
    return static_cast<SDL_RendererFlip>((s.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                         (s.y < 0 ? SDL_FLIP_VERTICAL : 0));
  }
  static bool onCanvas(const SDL_FRect& d) {
    const float reach = std::hypot(d.w, d.h) / 2;
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    return cx + reach >= 0 && cx - reach <= 540 && cy + reach >= 0 && cy - reach <= 960;
  }

  SDL_Texture* spriteTexture(const std::string& path, int w, int h) {
    const std::string key = path + "@" + std::to_string(w) + "x" + std::to_string(h);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_Surface* s = nullptr;
    if (path.ends_with(".svg")) {
      std::ifstream in(spriteDir_ / path);
      std::stringstream text;
      text << in.rdbuf();
      if (const auto sized = pulp::svgResized(text.str(), w, h)) {
        s = IMG_LoadSVG_RW(SDL_RWFromConstMem(sized->data(), static_cast<int>(sized->size())));
      }
    } else {
      s = IMG_Load((spriteDir_ / path).c_str());
    }
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    textures_[key] = t;
    return t;
  }

  void planImage(SceneObject o, const pulp::Image& image) {
    const pulp::Sprite& sprite = image.shown();
    if (!sprite || sprite.assetPath().empty()) return;
    pulp::Color tint = image.color;
    if (const auto* b = o.get<pulp::Button>(); b && !b->interactable) {
      tint = {tint.r * b->disabledTint.r, tint.g * b->disabledTint.g, tint.b * b->disabledTint.b,
              tint.a * b->disabledTint.a};
    }
    const Vec2 scale = o.worldScale();
    if (tint.a <= 0.002f || image.size.x <= 0 || image.size.y <= 0 || scale.x == 0 || scale.y == 0) return;
    const int pw = static_cast<int>(std::ceil(image.size.x * pulp::Renderer::rasterScale(scale.x) - 0.01f));
    const int ph = static_cast<int>(std::ceil(image.size.y * pulp::Renderer::rasterScale(scale.y) - 0.01f));
    const Vec3 p = o.worldPosition();
    const float w = image.size.x * std::fabs(scale.x), h = image.size.y * std::fabs(scale.y);
    const SDL_FRect dst{p.x + 270 - w / 2, 480 - p.y - h / 2, w, h};
    if (!onCanvas(dst)) return;
    SDL_Texture* t = spriteTexture(sprite.assetPath(), std::max(pw, 1), std::max(ph, 1));
    if (!t) return;
    calls_.push_back({t,
                      dst,
                      -o.worldRotation(),
                      {w / 2, h / 2},
                      flipOf(scale),
                      {channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)}});
  }

  void planLabel(SceneObject o, const pulp::TextLabel& label) {
    if (label.text.empty() || label.color.a <= 0.002f || label.fontSize <= 0 || !fonts_) return;
    const int size = std::max(1, static_cast<int>(std::lround(label.fontSize)));
    TTF_Font*& font = fontsBySize_[size * 2 + label.bold];
    if (!font) font = TTF_OpenFont((label.bold ? fonts_->bold : fonts_->regular).c_str(), size);
    if (!font) return;
    const SDL_Color colour{channel(label.color.r), channel(label.color.g), channel(label.color.b), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, label.text.c_str(), colour);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    const float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
    SDL_FreeSurface(s);
    textures_["text:" + std::to_string(textures_.size())] = t;
    const Vec3 p = o.worldPosition();
    const SDL_FRect dst{p.x + 270 - w / 2, 480 - p.y - h / 2, w, h};
    if (!onCanvas(dst)) return;
    calls_.push_back({t, dst, -o.worldRotation(), {w / 2, h / 2}, SDL_FLIP_NONE, {255, 255, 255, colour.a}});
  }

  SDL_Surface* target_;
  SDL_Renderer* renderer_;
  fs::path spriteDir_;
  std::optional<pulp::GameFonts> fonts_;
  std::map<std::string, SDL_Texture*> textures_;
  std::map<int, TTF_Font*> fontsBySize_;
  std::vector<Call> calls_;
};

void BM_PlayFrameBareSdl(benchmark::State& state) {
  quiet();
  PlayScene* scene = sceneOrSkip(state);
  if (!scene) return;
  BareFrame frame(scene->engine().config().assetDir / "sprites");
  frame.plan();
  frame.draw();
  for (auto _ : state) frame.draw();
  state.counters["items"] = static_cast<double>(frame.calls());
}

// The binary's own autoplay set-up: the game headless and fast in the front-end, the bot before every step.
void BM_PlayBot(benchmark::State& state) {
  PlayScene::release();  // one engine at a time
  const int levels = static_cast<int>(state.range(0));
  double game = 0, wall = 0;
  int done = 0;
  for (auto _ : state) {
    const fs::path dataDir = freshDataDir("bot");
    {
      pulp::GameOptions options;
      options.headless = true;
      options.fast = true;
      options.dataDir = dataDir;
      pulp::GameSetup setup(options);
      if (!setup.start()) {
        state.SkipWithError("the game did not start");
        return;
      }
      pulp::FrontEndOptions frontOptions;
      frontOptions.headless = true;
      frontOptions.fast = true;
      pulp::FrontEnd frontEnd(setup.engine(), frontOptions);
      pulp::AutoPlayConfig config;
      config.levels = levels;
      const auto start = std::chrono::steady_clock::now();
      pulp::AutoPlayer bot(setup.engine(), &setup.ads(), config);
      bot.report = [](const std::string&) {};
      bot.beforeFrame();
      frontEnd.setAfterStep([&bot] {
        if (!bot.beforeFrame()) pulp::App::quit();
      });
      frontEnd.run();
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      game += bot.summary().gameSeconds;
      done += bot.summary().levelsDone;
      if (bot.summary().failed) {
        state.SkipWithError(("the bot gave up: " + bot.summary().failure).c_str());
        break;
      }
    }
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
  }
  state.counters["game_per_wall"] = wall > 0 ? game / wall : 0;
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["levels"] = done / static_cast<double>(state.iterations());
}

const bool kRegistered = [] {
  auto timed = [](benchmark::internal::Benchmark* b, int pieces, benchmark::TimeUnit unit) {
    b->Arg(pieces)->Unit(unit)->Repetitions(5)->ReportAggregatesOnly(true);
  };
  timed(benchmark::RegisterBenchmark("PlayStep60Pieces", BM_PlayStep), 60, benchmark::kMicrosecond);
  timed(benchmark::RegisterBenchmark("PlayFrame60Pieces/OurRenderer", BM_PlayFrame), 60,
        benchmark::kMillisecond);
  timed(benchmark::RegisterBenchmark("PlayFrame60Pieces/BareSdl", BM_PlayFrameBareSdl), 60,
        benchmark::kMillisecond);
  timed(benchmark::RegisterBenchmark("PlayPhysics300Pieces/BareAndEngineStep", BM_PlayPhysicsPair)
            ->UseManualTime(),
        300, benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("PlayBot10Levels", BM_PlayBot)
      ->Arg(10)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
