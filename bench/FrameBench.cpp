// Frame cost of the front-end's drawing on the software renderer into a 540x960 surface (the path a machine
// without a GPU takes): clear, 150 turned 64x64 fruit sprites, 10 text labels of which 2 change every frame,
// present. BM_FrameBareSdl is the same frame written straight against SDL, the floor our renderer is held
// to (target: under 4 ms, or at most 1.2x the bare figure).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "frontend/FontLocator.h"
#include "frontend/Renderer.h"
#include "frontend/SvgText.h"
#include "frontend/Window.h"
#include "platform/Ui.h"

namespace {
namespace fs = std::filesystem;

constexpr int kSprites = 150;
constexpr int kLabels = 10;
constexpr int kChangingLabels = 2;
constexpr std::array<const char*, 12> kFruit{"apple",  "banana",    "blueberry",  "cherry",
                                             "grape",  "kiwi",      "lemon",      "mango",
                                             "orange", "pineapple", "strawberry", "watermelon"};

// Where sprite i sits, and how far it turns each frame.
float spriteX(int i) {
  // Ten columns 54 apart, centred on 0: column 0 gives -243 and column 9 gives 243.
  return static_cast<float>((i % 10) * 54 - 243);
}
float spriteY(int i) {
  // The integer division picks the row: sprites 0 to 9 sit at -420, and the last row, 14, at 420.
  return static_cast<float>((i / 10) * 60 - 420);
}

void preferSoftwareFramebuffer() {
  // The last argument overwrites a value already in the environment. SDL has to see the setting
  // before it sets up a window's framebuffer, so both benchmarks call this first.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

void BM_FrameOurRenderer(benchmark::State& state) {
  preferSoftwareFramebuffer();
  const fs::path dir = fs::temp_directory_path() / ("pulp-frame-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the scene file is complete on disk
  // before the engine starts.
  std::ofstream(dir / "bench.json") << R"({"objects": []})";
  pulp::EngineConfig config;
  config.scenes = {{"bench", dir / "bench.json"}};
  config.physics = false;
  pulp::Engine engine(config);
  engine.start();

  std::vector<pulp::SceneObject> sprites;
  for (int i = 0; i < kSprites; ++i) {
    pulp::SceneObject o = pulp::createObject("fruit");
    o.setLocalPosition({spriteX(i), spriteY(i), 0});
    auto* image = o.add<pulp::Image>();
    // The twelve names repeat, so sprite 12 is an apple again; the bare benchmark picks its
    // textures by the same modulo.
    image->sprite = pulp::Sprite::fromAsset(std::string("fruit/") + kFruit[i % kFruit.size()] + ".svg");
    image->size = {64, 64};
    sprites.push_back(o);
  }
  // These pointers are written through on later frames, so the label objects have to stay alive as
  // long as `drawOne` is used.
  std::vector<pulp::TextLabel*> labels;
  for (int i = 0; i < kLabels; ++i) {
    pulp::SceneObject o = pulp::createObject("label");
    o.setLocalPosition({0, static_cast<float>(400 - i * 80), 0});
    auto* label = o.add<pulp::TextLabel>();
    label->text = "Level " + std::to_string(i + 1) + " of 100";
    label->fontSize = i == 0 ? 40 : 28;
    label->bold = i < 3;
    labels.push_back(label);
  }

  auto window = pulp::Window::offscreen(540, 960);
  pulp::Renderer renderer(window->renderer(), config.assetDir / "sprites", pulp::findGameFonts());
  long frame = 0;
  auto drawOne = [&] {
    ++frame;
    for (int i = 0; i < kSprites; ++i) {
      // The remainder applies to `frame * 3` alone: sprite 10 on frame 130 turns to 70 + 30 + 1 =
      // 101 degrees. Sprites thus advance 3 degrees a frame, apart from the wrap at 360.
      sprites[static_cast<std::size_t>(i)].setLocalEuler(
          {0, 0, static_cast<float>(i * 7 + frame * 3 % 360) + 1});
    }
    for (int i = 0; i < kChangingLabels; ++i) {
      // Both texts differ from the previous frame's, so they cannot be drawn from an earlier
      // rendering: frame 5 gives 1005 and 1010 coins.
      labels[static_cast<std::size_t>(i)]->text = std::to_string(1000 + frame * (i + 1)) + " coins";
    }
    renderer.drawScene();
    window->present();
  };
  drawOne();  // rasterise once, outside the measurement
  for (auto _ : state) drawOne();
  fs::remove_all(dir);
}
BENCHMARK(BM_FrameOurRenderer)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The same frame with nothing of ours in between: textures made once, copies with SDL_RenderCopyExF, two
// texts set again each frame with SDL_ttf.
void BM_FrameBareSdl(benchmark::State& state) {
  preferSoftwareFramebuffer();
  TTF_Init();
  // The renderer draws straight into this surface, which therefore has to outlive it.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  std::vector<SDL_Texture*> fruit;
  for (const char* name : kFruit) {
    std::ifstream in(fs::path(PULP_ASSET_DIR) / "sprites" / "fruit" / (std::string(name) + ".svg"));
    std::stringstream text;
    text << in.rdbuf();
    // Resizing the SVG text first makes the texture exactly as large as the 64x64 rectangle it is
    // later copied to.
    const auto sized = pulp::svgResized(text.str(), 64, 64);
    // The memory stream does not copy its bytes, so `sized` has to live until the load returns;
    // the argument 1 makes the loader close the stream.
    SDL_Surface* s =
        sized ? IMG_LoadTyped_RW(SDL_RWFromConstMem(sized->data(), static_cast<int>(sized->size())), 1, "SVG")
              : nullptr;
    if (!s) {
      state.SkipWithError("fruit sprite unreadable");
      return;
    }
    fruit.push_back(SDL_CreateTextureFromSurface(r, s));
    SDL_SetTextureScaleMode(fruit.back(), SDL_ScaleModeNearest);
    // The texture holds its own copy of the pixels, so the surface can go at once.
    SDL_FreeSurface(s);
  }
  const auto fonts = pulp::findGameFonts();
  TTF_Font* font = fonts ? TTF_OpenFont(fonts->regular.c_str(), 28) : nullptr;
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  // Makes a new texture sized to the text and hands it to the caller, who has to destroy it.
  auto setText = [&](const std::string& text) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
  };
  std::vector<SDL_Texture*> texts;
  for (int i = 0; i < kLabels; ++i) texts.push_back(setText("Level " + std::to_string(i + 1) + " of 100"));
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kChangingLabels; ++i) {
      // The old texture is released before its slot is overwritten; otherwise two textures would
      // leak per frame.
      SDL_DestroyTexture(texts[static_cast<std::size_t>(i)]);
      texts[static_cast<std::size_t>(i)] = setText(std::to_string(1000 + frame * (i + 1)) + " coins");
    }
    SDL_SetRenderDrawColor(r, 40, 44, 52, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kSprites; ++i) {
      // Turns a centre in y-up coordinates around the middle of the surface into a top-left corner
      // in SDL's y-down pixels. Sprite 0 at (-243, 420) becomes (-5, 28), so it hangs slightly
      // over the left edge.
      const SDL_FRect dst{spriteX(i) + 270 - 32, 480 - spriteY(i) - 32, 64, 64};
      // SDL turns clockwise for positive angles, hence the minus sign. The null pivot means the
      // middle of `dst`.
      SDL_RenderCopyExF(r, fruit[static_cast<std::size_t>(i) % fruit.size()], nullptr, &dst,
                        -static_cast<double>(i * 7 + frame * 3 % 360 + 1), nullptr, SDL_FLIP_NONE);
    }
    for (int i = 0; i < kLabels; ++i) {
      int w = 0, h = 0;
      // The size is read back from the texture because it varies with the text, and centring needs
      // it.
      SDL_QueryTexture(texts[static_cast<std::size_t>(i)], nullptr, nullptr, &w, &h);
      // Matches the label heights of the other benchmark: its label 0 at y 400 lies 480 - 400 = 80
      // pixels from the top, and later ones follow 80 pixels apart.
      const SDL_Rect dst{270 - w / 2, 80 + i * 80 - h / 2, w, h};
      SDL_RenderCopy(r, texts[static_cast<std::size_t>(i)], nullptr, &dst);
    }
    SDL_RenderPresent(r);
  }
  // Textures go before the renderer that made them, the renderer before its target surface, and
  // the font before SDL_ttf shuts down.
  for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
  for (SDL_Texture* t : fruit) SDL_DestroyTexture(t);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  TTF_Quit();
}
BENCHMARK(BM_FrameBareSdl)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
