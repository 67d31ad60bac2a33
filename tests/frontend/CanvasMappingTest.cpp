// The canvas keeps its 9:16 shape in any window: bars left and right in a wide window, above and below in a
// tall one. Input goes window -> canvas (Engine::windowToCanvas); drawing goes canvas -> pixels (CanvasView).
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "frontend/CanvasView.h"

namespace pulp {
namespace {

struct Mapping {
  const char* what;
  int width, height;  // window
  Vec2 window;        // a point in it
  Vec2 canvas;        // where it lands on the canvas
};

const Mapping kMappings[] = {
    {"exact size: top left corner", 540, 960, {0, 0}, {-270, 480}},
    {"exact size: centre", 540, 960, {270, 480}, {0, 0}},
    {"exact size: bottom right", 540, 960, {540, 960}, {270, -480}},
    {"double size: centre", 1080, 1920, {540, 960}, {0, 0}},
    {"double size: a quarter in", 1080, 1920, {270, 480}, {-135, 240}},
    // 1920x1080: scale 1.125, the canvas is 607.5 wide starting at x = 656.25.
    {"wide: canvas left edge", 1920, 1080, {656.25f, 0}, {-270, 480}},
    {"wide: centre", 1920, 1080, {960, 540}, {0, 0}},
    {"wide: canvas right edge", 1920, 1080, {1263.75f, 1080}, {270, -480}},
    {"wide: in the left bar", 1920, 1080, {0, 540}, {-270 - 656.25f / 1.125f, 0}},
    // 540x1200: scale 1, bars 120 high above and below.
    {"tall: canvas top edge", 540, 1200, {0, 120}, {-270, 480}},
    {"tall: centre", 540, 1200, {270, 600}, {0, 0}},
    {"tall: in the bottom bar", 540, 1200, {270, 1190}, {0, -590}},
    // 800x960: scale 1, bars 130 wide.
    {"slightly wide: canvas left edge", 800, 960, {130, 960}, {-270, -480}},
};

TEST(CanvasMapping, WindowPointsLandOnTheLetterboxedCanvasAndDrawBackToThem) {
  for (const auto& m : kMappings) {
    SCOPED_TRACE(m.what);
    const Vec2 canvas = Engine::windowToCanvas(m.window, m.width, m.height);
    EXPECT_NEAR(canvas.x, m.canvas.x, 1e-3);
    EXPECT_NEAR(canvas.y, m.canvas.y, 1e-3);
    // The renderer draws that canvas point at the window point it came from.
    const Vec2 back = CanvasView(m.width, m.height).toPixels(canvas);
    EXPECT_NEAR(back.x, m.window.x, 1e-3);
    EXPECT_NEAR(back.y, m.window.y, 1e-3);
  }
}

TEST(CanvasMapping, CanvasRectangleFillsOneAxisAndCentresOnTheOther) {
  struct Rect {
    int width, height, left, top, w, h;
  };
  const Rect rects[] = {
      {540, 960, 0, 0, 540, 960},    {1080, 1920, 0, 0, 1080, 1920}, {1920, 1080, 656, 0, 608, 1080},
      {540, 1200, 0, 120, 540, 960}, {800, 960, 130, 0, 540, 960},   {541, 961, 0, 0, 541, 961},
  };
  for (const auto& r : rects) {
    SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
    const CanvasView view(r.width, r.height);
    EXPECT_EQ(view.left(), r.left);
    EXPECT_EQ(view.top(), r.top);
    EXPECT_EQ(view.width(), r.w);
    EXPECT_EQ(view.height(), r.h);
    // The bars on either side are equal to a pixel.
    EXPECT_LE(std::abs((r.width - view.left() - view.width()) - view.left()), 1);
    EXPECT_LE(std::abs((r.height - view.top() - view.height()) - view.top()), 1);
  }
}

}  // namespace
}  // namespace pulp
