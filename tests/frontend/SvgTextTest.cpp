// SVG documents are rasterised at the size they are drawn by rewriting their root element's size: the
// declared size is read, and the rewritten document comes out of SDL_image at exactly the pixels asked for.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FrontendTestSupport.h"
#include "frontend/SvgText.h"

namespace pulp {
namespace {

TEST(SvgText, ReadsTheDeclaredSizeFromTheRootElement) {
  struct Case {
    const char* what;
    const char* svg;
    std::optional<Vec2> size;
  };
  const Case cases[] = {
      {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48"></svg>)",
       Vec2{64, 48}},
      {"px units, single quotes", "<svg width='120px' height='96px'/>", Vec2{120, 96}},
      {"only a viewBox", R"(<svg viewBox="0 0 540 960"><rect/></svg>)", Vec2{540, 960}},
      {"viewBox with commas", R"(<svg viewBox="10,10,200,100"/>)", Vec2{200, 100}},
      {"percentages fall back to the viewBox", R"(<svg width="100%" height="100%" viewBox="0 0 40 30"/>)",
       Vec2{40, 30}},
      {"after a prolog and a comment that mentions <svg width=1>",
       "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n<svg width=\"32\" height=\"16\"/>",
       Vec2{32, 16}},
      {"stroke-width is not width", R"(<svg stroke-width="3" viewBox="0 0 10 20"/>)", Vec2{10, 20}},
      {"an svg-prefixed element is not the root",
       R"(<svgx width="5" height="5"/><svg width="7" height="9"/>)", Vec2{7, 9}},
      {"no size at all", "<svg><rect/></svg>", std::nullopt},
      {"not an SVG", "<html width=\"10\" height=\"10\"/>", std::nullopt},
      {"an unclosed tag", "<svg width=\"10\" height=\"10\"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = svgNaturalSize(c.svg);
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_FLOAT_EQ(size->x, c.size->x);
      EXPECT_FLOAT_EQ(size->y, c.size->y);
    }
  }
}

TEST(SvgText, RewrittenDocumentKeepsEverythingButTheSize) {
  const std::string svg =
      R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" )"
      R"(preserveAspectRatio="xMidYMid" class="fruit"><circle r="4"/></svg>)";
  const auto resized = svgResized(svg, 128, 32);
  ASSERT_TRUE(resized);
  EXPECT_EQ(svgNaturalSize(*resized)->x, 128);
  EXPECT_EQ(svgNaturalSize(*resized)->y, 32);
  EXPECT_NE(resized->find(R"(class="fruit")"), std::string::npos);
  EXPECT_NE(resized->find(R"(viewBox="0)"), std::string::npos);  // the old size becomes the drawing's box
  EXPECT_NE(resized->find(R"(preserveAspectRatio="none")"), std::string::npos);
  EXPECT_EQ(resized->find("xMidYMid"), std::string::npos);
  EXPECT_EQ(resized->find(R"(width="64")"), std::string::npos);
  EXPECT_TRUE(resized->starts_with(R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg")"));
  EXPECT_TRUE(resized->ends_with(R"(class="fruit"><circle r="4"/></svg>)") ||
              resized->ends_with(R"(preserveAspectRatio="none"><circle r="4"/></svg>)"));
  EXPECT_FALSE(svgResized("<svg/>", 10, 10));
  EXPECT_FALSE(svgResized(svg, 0, 10));
}

TEST(SvgText, SdlImageRasterisesTheRewrittenDocumentAtExactlyThatSizeStretched) {
  // A 10x10 square drawn red over its whole box, asked for at 40x20: every pixel is red, none cropped.
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                          R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";
  const auto resized = svgResized(svg, 40, 20);
  ASSERT_TRUE(resized);
  SDL_RWops* stream = SDL_RWFromConstMem(resized->data(), static_cast<int>(resized->size()));
  SDL_Surface* s = IMG_LoadSVG_RW(stream);
  SDL_RWclose(stream);
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 40);
  EXPECT_EQ(s->h, 20);
  for (auto [x, y] : {std::pair{1, 1}, {38, 1}, {1, 18}, {38, 18}, {20, 10}}) {
    const test::Pixel p = test::pixelAt(s, x, y);
    EXPECT_TRUE(p.near({1, 0, 0, 1}) && p.a == 255) << x << "," << y;
  }
  SDL_FreeSurface(s);
}

// Rasterises an SVG document with SDL_image; freed by the caller.
SDL_Surface* rasterise(const std::string& svg) {
  SDL_RWops* stream = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSVG_RW(stream);
  SDL_RWclose(stream);
  return s;
}

TEST(SvgText, BandsOfRowsStackedGiveTheWholePicture) {
  // A drawing whose box does not start at 0, with a gradient and shapes crossing every band edge, asked for
  // at a size other than its own; each case cuts the 150 x 210 picture into bands of its own.
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="140" viewBox="-20 10 100 140">)"
      R"(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2080ff"/>)"
      R"(<stop offset="1" stop-color="#ffe040"/></linearGradient></defs>)"
      R"svg(<rect x="-20" y="10" width="100" height="140" fill="url(#g)"/>)svg"
      R"(<circle cx="30" cy="80" r="41.3" fill="#e02060" opacity="0.7"/>)"
      R"(<path d="M-20 150 Q30 20 80 150 Z" fill="#30c050"/></svg>)";
  const int width = 150, height = 210;
  SDL_Surface* whole = rasterise(*svgResized(svg, width, height));
  ASSERT_NE(whole, nullptr) << IMG_GetError();
  for (const std::vector<int>& cuts : {std::vector<int>{0, 105, 210}, {0, 1, 70, 71, 140, 209, 210}}) {
    SCOPED_TRACE(testing::PrintToString(cuts));
    int worst = 0;
    for (std::size_t b = 0; b + 1 < cuts.size(); ++b) {
      const auto text = svgRows(svg, width, height, cuts[b], cuts[b + 1] - cuts[b]);
      ASSERT_TRUE(text);
      SDL_Surface* band = rasterise(*text);
      ASSERT_NE(band, nullptr) << IMG_GetError();
      ASSERT_EQ(band->w, width);
      ASSERT_EQ(band->h, cuts[b + 1] - cuts[b]);
      for (int y = 0; y < band->h; ++y) {
        for (int x = 0; x < width; ++x) {
          const test::Pixel p = test::pixelAt(band, x, y), q = test::pixelAt(whole, x, cuts[b] + y);
          worst = std::max(
              {worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
      }
      SDL_FreeSurface(band);
    }
    EXPECT_LE(worst, 1);
  }
  SDL_FreeSurface(whole);
  // Rows outside the picture, and a band of a drawing whose box cannot be read, give no document.
  EXPECT_FALSE(svgRows(svg, width, height, 200, 11));
  EXPECT_FALSE(svgRows(svg, width, height, -1, 5));
  EXPECT_FALSE(svgRows(svg, width, height, 10, 0));
  EXPECT_FALSE(svgRows(R"(<svg width="10" height="10" viewBox="a b c d"/>)", 10, 10, 0, 5));
  EXPECT_TRUE(svgRows(R"(<svg width="10" height="10" viewBox="a b c d"/>)", 10, 10, 0, 10));
}

}  // namespace
}  // namespace pulp
