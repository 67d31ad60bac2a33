// What the renderer draws for a scene, read back from an offscreen software renderer: placement (y up,
// counter-clockwise turns), tint and alpha, aspect fitting, draw order, letterbox bars, texts, and the
// rasterising of SVG sprites once per size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <cmath>
#include <memory>
#include <string>

#include "FrontendTestSupport.h"
#include "engine/Engine.h"
#include "frontend/FontLocator.h"
#include "frontend/Renderer.h"
#include "frontend/SvgText.h"
#include "frontend/Window.h"
#include "platform/Ui.h"
#include "support/SceneFixture.h"

namespace pulp {
namespace {

using test::changedBox;
using test::pixelAt;

Sprite solid(int width, int height) {
  auto image = std::make_shared<ImageData>();
  image->width = width;
  image->height = height;
  image->rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
  return Sprite::fromImage(image);
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.scene("empty", R"({"objects": []})");
    engine_ = std::make_unique<Engine>(fixture_.config());
    ASSERT_TRUE(engine_->start());
    target(540, 960);
  }

  void target(int width, int height) {
    renderer_.reset();
    window_ = Window::offscreen(width, height);
    ASSERT_TRUE(window_);
    renderer_ = std::make_unique<Renderer>(window_->renderer(), engine_->config().assetDir / "sprites",
                                           findGameFonts());
  }

  Image* image(const char* name, Vec2 position, Vec2 size, Sprite sprite = solid(4, 4)) {
    SceneObject o = createObject(name);
    o.setLocalPosition({position.x, position.y, 0});
    auto* i = o.add<Image>();
    i->sprite = std::move(sprite);
    i->size = size;
    return i;
  }

  TextLabel* label(const char* name, Vec2 position, std::string text) {
    SceneObject o = createObject(name);
    o.setLocalPosition({position.x, position.y, 0});
    auto* l = o.add<TextLabel>();
    l->text = std::move(text);
    return l;
  }

  // Draws the scene and reads the frame back; freed by the test.
  SDL_Surface* frame() {
    renderer_->drawScene();
    window_->present();
    return window_->capture();
  }

  // The canvas pixel of a canvas point on the 540x960 target.
  static test::Pixel at(SDL_Surface* s, Vec2 canvas) {
    return pixelAt(s, static_cast<int>(std::lround(canvas.x + 270)),
                   static_cast<int>(std::lround(480 - canvas.y)));
  }

  test::SceneFixture fixture_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

constexpr Color kWhite{1, 1, 1, 1};
const Color kCanvas = Renderer::kCanvasColor;
const Color kBars = Renderer::kBarColor;

TEST_F(RendererTest, ImagesSitAtTheirWorldPlacement) {
  struct Placement {
    const char* what;
    float rotation;
    Vec2 scale;
    std::vector<Vec2> inside, outside;  // canvas points
  };
  // A 200x20 bar centred at (100, 200).
  const float d = 50 / std::sqrt(2.0f);
  const Placement placements[] = {
      {"level", 0, {1, 1}, {{100, 200}, {190, 200}, {10, 200}}, {{100, 215}, {215, 200}, {100, -200}}},
      {"upright", 90, {1, 1}, {{100, 290}, {100, 110}}, {{190, 200}, {10, 200}}},
      // Counter-clockwise with y up: the right end rises.
      {"turned 45",
       45,
       {1, 1},
       {{100 + d, 200 + d}, {100 - d, 200 - d}},
       {{100 + d, 200 - d}, {100 - d, 200 + d}}},
      {"stretched", 0, {2, 0.5f}, {{100 + 160, 200}, {100 - 190, 200}}, {{100, 208}}},
  };
  for (const auto& p : placements) {
    SCOPED_TRACE(p.what);
    Image* bar = image("bar", {100, 200}, {200, 20});
    bar->object().setLocalEuler({0, 0, p.rotation});
    bar->object().setLocalScale({p.scale.x, p.scale.y, 1});
    SDL_Surface* s = frame();
    for (Vec2 in : p.inside) EXPECT_TRUE(at(s, in).near(kWhite)) << in.x << "," << in.y;
    for (Vec2 out : p.outside) EXPECT_TRUE(at(s, out).near(kCanvas)) << out.x << "," << out.y;
    SDL_FreeSurface(s);
    bar->object().destroy();
    engine_->step();
  }
}

TEST_F(RendererTest, ChildrenFollowTheirParentsPlacement) {
  SceneObject parent = createObject("parent");
  parent.setLocalPosition({-100, -100, 0});
  parent.setLocalScale({2, 2, 1});
  parent.setLocalEuler({0, 0, 90});
  Image* child = image("child", {50, 0}, {20, 20});
  child->object().setParent(parent, false);
  // The child's offset of 50 doubles and turns to point up: it sits at (-100, 0), 40 wide.
  SDL_Surface* s = frame();
  EXPECT_TRUE(at(s, {-100, 0}).near(kWhite));
  EXPECT_TRUE(at(s, {-100 + 17, 17}).near(kWhite));
  EXPECT_TRUE(at(s, {-100 + 25, 0}).near(kCanvas));
  EXPECT_TRUE(at(s, {0, -100}).near(kCanvas));
  SDL_FreeSurface(s);
}

TEST_F(RendererTest, TintAlphaAndDisabledControlsColourThePicture) {
  image("red", {-150, 0}, {60, 60})->color = {1, 0, 0, 1};
  image("half blue", {0, 0}, {60, 60})->color = {0, 0, 1, 0.5f};
  Image* control = image("disabled", {150, 0}, {60, 60});
  auto* button = control->object().add<Button>();
  button->interactable = false;
  button->disabledTint = {0.5f, 0.5f, 0.5f, 1};
  image("invisible", {0, 300}, {60, 60})->color = {1, 1, 1, 0};
  SDL_Surface* s = frame();
  EXPECT_TRUE(at(s, {-150, 0}).near({1, 0, 0, 1}));
  EXPECT_TRUE(at(s, {0, 0}).near({kCanvas.r / 2, kCanvas.g / 2, (kCanvas.b + 1) / 2, 1}));
  EXPECT_TRUE(at(s, {150, 0}).near({0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(at(s, {0, 300}).near(kCanvas));
  SDL_FreeSurface(s);

  button->interactable = true;
  s = frame();
  EXPECT_TRUE(at(s, {150, 0}).near(kWhite));
  SDL_FreeSurface(s);
}

TEST_F(RendererTest, PreserveAspectFitsThePictureInsideItsSize) {
  Image* fitted = image("fitted", {-120, 0}, {100, 100}, solid(8, 4));
  fitted->preserveAspect = true;
  image("stretched", {120, 0}, {100, 100}, solid(8, 4));
  SDL_Surface* s = frame();
  EXPECT_TRUE(at(s, {-120, 20}).near(kWhite));
  EXPECT_TRUE(at(s, {-120, 35}).near(kCanvas));  // 100 wide, so 50 high
  EXPECT_TRUE(at(s, {-120 + 45, 0}).near(kWhite));
  EXPECT_TRUE(at(s, {120, 35}).near(kWhite));
  SDL_FreeSurface(s);
}

TEST_F(RendererTest, LaterLayersAndLaterObjectsDrawOnTop) {
  Image* front = image("front", {0, 0}, {100, 100});
  front->color = {1, 0, 0, 1};
  front->object().setLayer(2);
  Image* back = image("back", {0, 0}, {100, 100});
  back->color = {0, 1, 0, 1};
  back->object().setLayer(1);
  Image* sameLayerLater = image("later", {40, 0}, {40, 40});
  sameLayerLater->color = {0, 0, 1, 1};
  sameLayerLater->object().setLayer(2);
  SDL_Surface* s = frame();
  EXPECT_TRUE(at(s, {-20, 0}).near({1, 0, 0, 1}));
  EXPECT_TRUE(at(s, {40, 0}).near({0, 0, 1, 1}));
  SDL_FreeSurface(s);
}

TEST_F(RendererTest, BarsFrameTheCanvasAndNothingDrawsOverThem) {
  struct Case {
    int width, height;
    int barX, barY;        // a pixel in a bar
    int canvasX, canvasY;  // a pixel just inside the canvas
  };
  const Case cases[] = {
      {800, 960, 10, 480, 135, 480}, {540, 1200, 270, 100, 270, 125}, {1920, 1080, 600, 540, 660, 540}};
  image("huge", {0, 0}, {2000, 2000});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    target(c.width, c.height);
    SDL_Surface* s = frame();
    ASSERT_EQ(s->w, c.width);
    EXPECT_TRUE(pixelAt(s, c.barX, c.barY).near(kBars));
    EXPECT_TRUE(pixelAt(s, c.width - 1 - c.barX, c.height - 1 - c.barY).near(kBars));
    EXPECT_TRUE(pixelAt(s, c.canvasX, c.canvasY).near(kWhite));
    SDL_FreeSurface(s);
  }
}

TEST_F(RendererTest, TextsAlignOnTheirPositionAndWrapInTheirBox) {
  ASSERT_TRUE(renderer_->texts().hasFonts());
  struct Case {
    const char* what;
    std::int32_t align;
    float wrap;
    // Where the set text may reach, in canvas x: at least to `reachesLeft`/`reachesRight`, never past
    // `limitLeft`/`limitRight`.
    float limitLeft, limitRight;
    bool severalLines;
  };
  const Case cases[] = {
      {"left of the position", -1, 0, -3, 400, false},
      {"right of the position", 1, 0, -400, 3, false},
      {"centred", 0, 0, -200, 200, false},
      {"wrapped in a 200 wide box", 0, 200, -103, 103, true},
      {"wrapped, lines to the box's left", -1, 200, -103, 103, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextLabel* l = label("text", {0, 0}, "Blend the fruit into juice");
    l->fontSize = 28;
    l->align = c.align;
    l->box = {c.wrap, 0};
    SDL_Surface* s = frame();
    const test::PixelBox box = changedBox(s, kCanvas);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left - 270, c.limitLeft);
    EXPECT_LE(box.right - 270, c.limitRight);
    EXPECT_GT(box.width(), 100);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 480, 6);  // centred on the position vertically
    if (c.severalLines) {
      EXPECT_GT(box.height(), 2 * 28);
    } else {
      EXPECT_LT(box.height(), 2 * 28);
    }
    SDL_FreeSurface(s);
    l->object().destroy();
    engine_->step();
  }
}

TEST_F(RendererTest, TextsAreSetOnceAndFadeWithoutBeingSetAgain) {
  TextLabel* l = label("score", {0, 0}, "120");
  l->color = {1, 0.9f, 0.2f, 1};
  SDL_Surface* s = frame();
  const int first = renderer_->texts().renders();
  SDL_FreeSurface(s);
  l->color.a = 0.4f;
  SDL_FreeSurface(frame());
  EXPECT_EQ(renderer_->texts().renders(), first);
  l->text = "125";
  SDL_FreeSurface(frame());
  EXPECT_EQ(renderer_->texts().renders(), first + 1);
}

TEST_F(RendererTest, SvgSpritesRasteriseOncePerDrawnSize) {
  Image* kiwi = image("kiwi", {0, 0}, {64, 64}, Sprite::fromAsset("fruit/kiwi.svg"));
  SDL_FreeSurface(frame());
  SDL_FreeSurface(frame());
  EXPECT_EQ(renderer_->sprites().uploads(), 1);
  // A press shrinks the control a little: the same raster serves.
  kiwi->object().setLocalScale({0.95f, 0.95f, 1});
  SDL_FreeSurface(frame());
  EXPECT_EQ(renderer_->sprites().uploads(), 1);
  // The raster is exactly the size asked for.
  int w = 0, h = 0;
  SDL_QueryTexture(renderer_->sprites().texture(kiwi->sprite, 64, 64), nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  // Twice the pixels per canvas unit (high DPI): a sharper raster, not a blown-up one. (A new renderer
  // starts a new cache.)
  target(1080, 1920);
  SDL_FreeSurface(frame());
  EXPECT_EQ(renderer_->sprites().uploads(), 1);
  SDL_QueryTexture(renderer_->sprites().texture(kiwi->sprite, 128, 128), nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 128);
  EXPECT_EQ(renderer_->sprites().uploads(), 1);  // that was the one drawn
}

// A screen left behind does not hold its pictures for good: a raster not drawn for a minute of game time
// goes, and is made again if it is drawn again; one drawn all along stays.
TEST_F(RendererTest, ARasterNotDrawnForAMinuteOfGameTimeIsLetGo) {
  engine_->run(200);
  target(540, 960);  // a renderer made late in a game counts from then
  Image* kiwi = image("kiwi", {0, 0}, {64, 64}, Sprite::fromAsset("fruit/kiwi.svg"));
  image("lemon", {100, 0}, {64, 64}, Sprite::fromAsset("fruit/lemon.svg"));
  auto awayFor = [&](int seconds) {  // the kiwi hidden, a frame drawn every second of game time
    kiwi->object().setActive(false);
    for (int i = 0; i < seconds; ++i) {
      engine_->run(1);
      SDL_FreeSurface(frame());
    }
    kiwi->object().setActive(true);
    SDL_FreeSurface(frame());
  };
  SDL_FreeSurface(frame());
  SDL_FreeSurface(frame());
  ASSERT_EQ(renderer_->sprites().uploads(), 2);
  awayFor(50);
  EXPECT_EQ(renderer_->sprites().uploads(), 2);
  awayFor(62);
  EXPECT_EQ(renderer_->sprites().uploads(), 3);  // the kiwi made again; the lemon was drawn all along
}

// A new screen's big pictures are rasterised side by side in bands of rows: the stacked bands are the
// picture, row for row (the background covers the whole frame, so the frame is its raster).
TEST_F(RendererTest, APictureMadeInBandsIsTheWholePicture) {
  image("panel", {0, 0}, {440, 520}, Sprite::fromAsset("ui/panel.svg"));
  image("sky", {0, 0}, {540, 960}, Sprite::fromAsset("background/sky.svg"));
  SDL_Surface* drawn = frame();
  ASSERT_EQ(renderer_->sprites().uploads(), 2);
  std::ifstream in(engine_->config().assetDir / "sprites" / "background" / "sky.svg");
  const std::string svg{std::istreambuf_iterator<char>(in), {}};
  const std::string whole = *svgResized(svg, 540, 960);
  SDL_Surface* sky =
      IMG_LoadTyped_RW(SDL_RWFromConstMem(whole.data(), static_cast<int>(whole.size())), 1, "SVG");
  ASSERT_NE(sky, nullptr) << IMG_GetError();
  int worst = 0, worstRow = -1;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 540; ++x) {
      const test::Pixel p = pixelAt(drawn, x, y), q = pixelAt(sky, x, y);
      const int off = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      if (off > worst) worst = off, worstRow = y;
    }
  }
  EXPECT_LE(worst, 1) << "row " << worstRow;
  SDL_FreeSurface(sky);
  SDL_FreeSurface(drawn);
}

TEST(RasterScale, StepsByQuarterOctavesAndKeepsWholeScalesExact) {
  struct Case {
    float scale, raster;
  };
  const Case cases[] = {{1, 1},       {0.95f, 1},        {1.0001f, 1},      {-1, 1}, {2, 2},
                        {0.5f, 0.5f}, {1.1f, 1.189207f}, {0.8f, 0.840896f}, {0, 0}};
  for (const auto& c : cases) EXPECT_NEAR(Renderer::rasterScale(c.scale), c.raster, 1e-4) << c.scale;
}

}  // namespace
}  // namespace pulp
