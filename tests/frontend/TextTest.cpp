// The game's fonts are found at run time and texts are set with them: outlined, bold wider than regular,
// broken into lines at the wrap width.
#include <SDL.h>
#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "frontend/FontLocator.h"
#include "frontend/TextCache.h"
#include "support/SceneFixture.h"

namespace pulp {
namespace {

TEST(GameFonts, DejaVuSansAndItsBoldAreFound) {
  const auto fonts = findGameFonts();
  ASSERT_TRUE(fonts) << "fonts-dejavu-core is part of the build set-up";
  EXPECT_EQ(fonts->regular.filename(), "DejaVuSans.ttf");
  EXPECT_EQ(fonts->bold.filename(), "DejaVuSans-Bold.ttf");
  EXPECT_TRUE(std::filesystem::is_regular_file(fonts->regular));
}

// The search is given two lists: places to look in directly, which here holds only a missing
// directory, and roots to look below. The hit therefore has to come from the second list.
TEST(GameFonts, ASearchFindsThemElsewhereAndBoldFallsBackToRegular) {
  const auto installed = findGameFonts();
  ASSERT_TRUE(installed);
  test::TempDir root;
  const auto nested = root.path() / "truetype" / "dejavu-elsewhere";
  std::filesystem::create_directories(nested);
  // Only the regular face is copied, two directories below the root, so the search has to descend
  // to find it and has no bold file to pair with it.
  std::filesystem::copy_file(installed->regular, nested / "DejaVuSans.ttf");
  const auto found = findGameFonts({root.path() / "missing"}, {root.path()});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->regular, nested / "DejaVuSans.ttf");
  EXPECT_EQ(found->bold, found->regular);
  // A root that does not exist counts as nothing found and raises no error.
  EXPECT_FALSE(findGameFonts({}, {root.path() / "missing"}));
}

TEST(TextLines, BreakAtNewlinesAndBetweenWordsAtTheWrapWidth) {
  // Every character 10 px wide.
  auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
  struct Case {
    const char* text;
    int wrap;
    std::vector<std::string> lines;
  };
  // At 10 px a character, "blend the" is 90 px and fits in 100, while the full 15 characters need
  // exactly 150 and still fit in 150: the limit is inclusive. A wrap of 0 breaks at newlines only.
  // The 120 px word at a wrap of 50 gets a line to itself, uncut. Empty text still gives one empty
  // line.
  const Case cases[] = {
      {"one line", 0, {"one line"}},
      {"two\nlines", 0, {"two", "lines"}},
      {"blend the fruit", 100, {"blend the", "fruit"}},
      {"blend the fruit", 150, {"blend the fruit"}},
      {"a verylongword b", 50, {"a", "verylongword", "b"}},
      {"first\nsecond line here", 110, {"first", "second line", "here"}},
      {"", 100, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextCache::breakLines(c.text, c.wrap, measure), c.lines) << c.text << " at " << c.wrap;
  }
}

class TextSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The renderer needs some target to exist, but these tests look only at what the cache hands
    // back, so 8 by 8 pixels are enough.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    texts_ = std::make_unique<TextCache>(renderer_, findGameFonts());
  }
  void TearDown() override {
    // Teardown runs against the order of creation: the cache works with the renderer, and the
    // software renderer draws into the surface, so each goes before what it depends on.
    texts_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextCache> texts_;
};

TEST_F(TextSetting, GlyphsSitInsideTheirOutline) {
  TextStyle style;
  style.pixelSize = 40;
  style.color = {1, 1, 0, 1};
  style.outline = {0, 0, 1, 1};
  style.outlinePixels = 3;
  SDL_Surface* s = texts_->renderSurface("HI", style);
  ASSERT_NE(s, nullptr);
  int glyph = 0, ring = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const test::Pixel p = test::pixelAt(s, x, y);
      // Half-transparent edge pixels are blends of colours, so only nearly opaque ones are counted
      // as glyph or outline.
      if (p.a < 250) continue;
      if (p.near({1, 1, 0, 1}, 10)) ++glyph;
      if (p.near({0, 0, 1, 1}, 10)) {
        ++ring;
        // No outline pixel on the surface's very edge: the ring fits inside the picture.
        EXPECT_TRUE(x > 0 && y > 0 && x < s->w - 1 && y < s->h - 1);
      }
    }
  }
  EXPECT_GT(glyph, 100);
  EXPECT_GT(ring, 100);
  // The left column of the H is yellow with blue on both sides of it at mid height.
  const int mid = s->h / 2;
  // Walks along the middle row to the first outline pixel, then on to the first glyph pixel. A
  // colour that never turns up leaves x at the surface's width, which fails the check below.
  int x = 0;
  while (x < s->w && !test::pixelAt(s, x, mid).near({0, 0, 1, 1}, 10)) ++x;
  while (x < s->w && !test::pixelAt(s, x, mid).near({1, 1, 0, 1}, 10)) ++x;
  EXPECT_LT(x, s->w / 2);
  SDL_FreeSurface(s);
}

// The three styles differ from each other in one setting, so each first request sets its own text.
// Asking again for the bold one leaves the count at 3, and empty text yields a null texture.
TEST_F(TextSetting, BoldIsWiderAndWrappingMakesItTaller) {
  TextStyle regular;
  regular.pixelSize = 28;
  TextStyle bold = regular;
  bold.bold = true;
  TextStyle wrapped = regular;
  wrapped.wrapPixels = 120;
  const std::string text = "Tap the fruit to drop it";
  const RenderedText r = texts_->get(text, regular);
  const RenderedText b = texts_->get(text, bold);
  const RenderedText w = texts_->get(text, wrapped);
  ASSERT_TRUE(r.texture && b.texture && w.texture);
  EXPECT_GT(b.width, r.width);
  EXPECT_LE(w.width, 120);
  EXPECT_GE(w.height, 3 * r.height);
  EXPECT_EQ(texts_->renders(), 3);
  texts_->get(text, bold);
  EXPECT_EQ(texts_->renders(), 3);
  EXPECT_EQ(texts_->get("", regular).texture, nullptr);
}

// "3" is requested once and then left alone while "kept" is requested before each endFrame(), for
// twice the number of frames a text is kept.
TEST_F(TextSetting, TextsNotDrawnForASecondAreLetGo) {
  TextStyle style;
  texts_->get("3", style);
  for (int frame = 0; frame < 2 * TextCache::kKeepFrames; ++frame) {
    texts_->get("kept", style);
    texts_->endFrame();
  }
  // Still two renders after this request: "kept" came from the cache, having been used all along.
  texts_->get("kept", style);
  EXPECT_EQ(texts_->renders(), 2);
  texts_->get("3", style);
  EXPECT_EQ(texts_->renders(), 3);  // set again: it had been let go
}

}  // namespace
}  // namespace pulp
