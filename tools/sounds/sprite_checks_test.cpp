// Checks the sprite sources the way the game will use them: through SDL_image's SVG reader.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Both roots are baked in at compile time through macros the build must define: the first holds
// the SVG sources, the second the files generated from them.
const std::filesystem::path kSprites = PULP_SPRITE_DIR;
const std::filesystem::path kBuiltAssets = PULP_BUILT_ASSET_DIR;

struct SpriteSpec {
  std::string name;  // relative to assets/sprites, without ".svg"
  int width;
  int height;
};

// The names and sizes other people's scene files rely on.
std::vector<SpriteSpec> contract() {
  std::vector<SpriteSpec> specs{
      {"background/kitchen", 540, 960},
      {"background/menu", 540, 960},
      {"background/splash", 540, 960},
      {"background/sky", 540, 960},
      {"ui/fruit_button", 120, 120},
      {"ui/switch_on", 112, 56},
      {"ui/switch_off", 112, 56},
      {"ui/checkbox_empty", 56, 56},
      {"ui/checkbox_checked", 56, 56},
      {"ui/panel", 440, 520},
      {"ui/panel_small", 440, 300},
      {"ui/coin", 56, 56},
      {"ui/coin_bar", 200, 64},
      {"ui/dot_grey", 28, 28},
      {"ui/dot_blue", 28, 28},
      {"ui/blender_button_off", 200, 200},
      {"ui/blender_button_on", 200, 200},
      {"ui/level_badge", 160, 56},
      {"ui/ad_badge", 64, 32},
      {"ui/banner_frame", 540, 84},
      {"ui/ad_overlay", 540, 960},
      {"ui/preview_frame", 140, 140},
      {"ui/sparkle", 48, 48},
      {"ui/lock", 40, 40},
      {"blender/base", 260, 140},
      {"blender/jar", 240, 320},
      {"blender/lid", 250, 50},
      {"blender/blade", 120, 40},
      {"blender/fill_line", 200, 8},
      {"blender/juice", 220, 300},
      {"jug/jug", 180, 220},
      {"jug/jug_juice", 150, 180},
      {"glass/glass", 140, 200},
      {"glass/glass_juice", 120, 170},
  };
  // Each loop below spells out one family of names sharing a size, so adding a member means
  // extending its list or bound here.
  for (const char* fruit : {"strawberry", "orange", "banana", "kiwi", "blueberry", "apple", "watermelon",
                            "pineapple", "grape", "lemon", "cherry", "mango"}) {
    specs.push_back({std::string("fruit/") + fruit, 64, 64});
  }
  for (const char* colour : {"green", "orange", "blue", "red", "grey"}) {
    specs.push_back({std::string("ui/button_") + colour, 240, 96});
    specs.push_back({std::string("ui/button_round_") + colour, 96, 96});
  }
  for (const char* icon : {"play", "blend", "next", "retry", "home", "settings", "music", "sound",
                           "vibration", "rate", "close", "video", "straw", "cart", "back"}) {
    specs.push_back({std::string("ui/icon_") + icon, 64, 64});
  }
  // Numbers are padded to two digits, giving straw_00 to straw_12. The straw comparison test
  // builds the same names itself, so the count and padding must change in both places.
  for (int i = 0; i < 13; ++i) {
    specs.push_back({"straws/straw_" + std::string(i < 10 ? "0" : "") + std::to_string(i), 40, 240});
  }
  // Each game contributes three frames and one icon, 4 * (3 + 1) = 16 sprites, the total the PNG
  // test expects.
  for (int game = 0; game < 4; ++game) {
    for (int frame = 0; frame < 3; ++frame) {
      specs.push_back({"promo/game" + std::to_string(game) + "_frame" + std::to_string(frame), 128, 128});
    }
    specs.push_back({"promo/game" + std::to_string(game) + "_icon", 128, 128});
  }
  return specs;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Rasterises an SVG at its own size as RGBA bytes (R, G, B, A in memory order).
SurfacePtr rasterise(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (rw == nullptr) return SurfacePtr(nullptr, SDL_FreeSurface);
  SDL_Surface* raw = IMG_LoadSVG_RW(rw);
  // The SVG loader leaves the stream open, so it is closed here whether or not parsing succeeded.
  SDL_RWclose(rw);
  if (raw == nullptr) return SurfacePtr(nullptr, SDL_FreeSurface);
  // Conversion allocates a second surface, so the raw one is freed separately. The fixed four-byte
  // layout is what pixel() relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return SurfacePtr(rgba, SDL_FreeSurface);
}

const std::uint8_t* pixel(const SDL_Surface* s, int x, int y) {
  // Rows are stepped by pitch, which is in bytes and may include padding beyond w * 4. Coordinates
  // are not range-checked, so callers stay within w and h.
  return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns the fraction of pixels with alpha above 16, so nearly invisible ones don't count. A
// 64x64 sprite has 4096 pixels and needs at least 82 of them to pass the 0.02 limit.
double coverage(const SDL_Surface* s) {
  long opaque = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) opaque += pixel(s, x, y)[3] > 16 ? 1 : 0;
  }
  return static_cast<double>(opaque) / (s->w * s->h);
}

// Mean colour saturation (max - min channel) over visible pixels, 0..255.
double meanSaturation(const SDL_Surface* s) {
  double sum = 0;
  long count = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const std::uint8_t* p = pixel(s, x, y);
      if (p[3] < 128) continue;
      // The channels are promoted to int before subtracting. For example, (200, 120, 40) adds 160
      // and a pure grey adds 0.
      sum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
      ++count;
    }
  }
  // With no visible pixel the result is 0 rather than a division by zero.
  return count == 0 ? 0 : sum / count;
}

TEST(SpriteContract, EverySpriteLoadsAtItsDeclaredSizeAndShowsSomething) {
  for (const SpriteSpec& spec : contract()) {
    SCOPED_TRACE(spec.name);
    const auto file = kSprites / (spec.name + ".svg");
    // An ASSERT leaves the whole test, so later sprites go unchecked in that run, while the EXPECT
    // checks below let the loop carry on.
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string text = readText(file);
    // width/height and the viewBox agree, so 1 unit is 1 logical px at either raster scale.
    const std::string header = "width=\"" + std::to_string(spec.width) + "\" height=\"" +
                               std::to_string(spec.height) + "\" viewBox=\"0 0 " +
                               std::to_string(spec.width) + " " + std::to_string(spec.height) + "\"";
    // This is an exact text match, so attribute order, spacing and double quotes all matter. For
    // ui/coin the file must contain width="56" height="56" viewBox="0 0 56 56".
    EXPECT_NE(text.find(header), std::string::npos);
    const SurfacePtr surface = rasterise(file);
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, spec.width);
    EXPECT_EQ(surface->h, spec.height);
    EXPECT_GT(coverage(surface.get()), 0.02);
  }
}

TEST(SpriteContract, UsesOnlyWhatOurRasteriserDraws) {
  // Text, filters, masks, clip paths, patterns, images and references are silently dropped by the reader;
  // a bare number in a bounding-box gradient is read as user units, which collapses the gradient to a hard
  // edge, so every gradient coordinate must be a percentage.
  const std::regex unsupported(R"(<(text|filter|mask|clipPath|pattern|image|use|style)\b)");
  // The custom raw-string delimiter is needed because the pattern itself contains a parenthesis
  // followed by a quote, which would end a plain raw string. Group 2 captures the value.
  const std::regex gradientCoordinate(R"re(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)")re");
  // Walks the directory tree rather than contract(), so sprites without a declared size are
  // covered too.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSprites)) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string text = readText(entry.path());
    EXPECT_FALSE(std::regex_search(text, unsupported));
    // Matches opening tags only, even when they span several lines. The match ends at the first
    // closing bracket, so the stops inside a gradient are not examined.
    const std::regex gradientTag(R"(<(linearGradient|radialGradient)[^>]*>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), gradientTag); it != std::sregex_iterator();
         ++it) {
      // The inner iterator keeps positions into this string, so it needs a named copy that
      // outlives the loop.
      const std::string tag = it->str();
      for (auto a = std::sregex_iterator(tag.begin(), tag.end(), gradientCoordinate);
           a != std::sregex_iterator(); ++a) {
        EXPECT_EQ((*a)[2].str().back(), '%') << tag;
      }
    }
  }
}

TEST(SpriteLook, TintedSpritesAreGreyscaleSoTheGameTintGivesTheirColour) {
  // The two decor sprites are not in contract(), so their loading is checked here.
  for (const char* name : {"blender/juice", "jug/jug_juice", "glass/glass_juice", "blender/fill_line",
                           "decor/juice_splash", "decor/drop"}) {
    SCOPED_TRACE(name);
    const SurfacePtr s = rasterise(kSprites / (std::string(name) + ".svg"));
    ASSERT_NE(s, nullptr);
    EXPECT_LT(meanSaturation(s.get()), 3.0);
  }
}

TEST(SpriteLook, DisabledBlendButtonIsGreyAndTheUsableOneIsColourful) {
  const SurfacePtr off = rasterise(kSprites / "ui/blender_button_off.svg");
  const SurfacePtr on = rasterise(kSprites / "ui/blender_button_on.svg");
  ASSERT_NE(off, nullptr);
  ASSERT_NE(on, nullptr);
  EXPECT_LT(meanSaturation(off.get()), 25.0);
  EXPECT_GT(meanSaturation(on.get()), 80.0);
}

TEST(SpriteLook, ThirteenStrawsDifferAtAGlance) {
  // Compare the straws shrunk to 8x48 cells of average colour: two that look alike at a glance would be
  // close.
  std::vector<std::vector<double>> thumbs;
  for (int i = 0; i < 13; ++i) {
    const std::string name = "straws/straw_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".svg";
    const SurfacePtr s = rasterise(kSprites / name);
    ASSERT_NE(s, nullptr) << name;
    // Holds three colour sums for each of the 8 * 48 = 384 cells.
    std::vector<double> thumb(8 * 48 * 3, 0.0);
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        const std::uint8_t* p = pixel(s.get(), x, y);
        // Multiplying before dividing keeps the integer division from collapsing to 0. In a 40x240
        // straw each cell covers 5x5 pixels, and the last pixel (39, 239) lands in 47 * 8 + 7 =
        // 383.
        const int cell = (y * 48 / s->h) * 8 + (x * 8 / s->w);
        // Weighting by alpha makes transparent pixels count as black, so differences in outline
        // register as well as differences in colour.
        for (int c = 0; c < 3; ++c) thumb[cell * 3 + c] += p[c] * (p[3] / 255.0);
      }
    }
    thumbs.push_back(thumb);
  }
  for (int a = 0; a < 13; ++a) {
    // Starting at a + 1 compares each pair once, 78 pairs in all.
    for (int b = a + 1; b < 13; ++b) {
      double diff = 0;
      for (std::size_t k = 0; k < thumbs[a].size(); ++k) diff += std::fabs(thumbs[a][k] - thumbs[b][k]);
      // Cells hold sums, so dividing by the pixel and channel count of a 40x240 straw turns the
      // total into a mean difference per channel. Two straws whose channels all differ by 12 in
      // the same direction score exactly 12 and fail.
      const double perPixel = diff / (40.0 * 240.0 * 3.0);
      EXPECT_GT(perPixel, 12.0) << "straws " << a << " and " << b << " look alike";
    }
  }
}

TEST(PromoImages, EveryPromotionSvgWasRasterisedToA128PixelPng) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSprites / "promo")) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    // The PNG keeps the SVG's base name, so game0_icon.svg is looked up as promo/game0_icon.png
    // under the built assets.
    const auto png = kBuiltAssets / "promo" / entry.path().stem().concat(".png");
    SDL_Surface* image = IMG_Load(png.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 128);
    EXPECT_EQ(image->h, 128);
    // Freed by hand, which works because the size checks above are EXPECTs and don't return early.
    SDL_FreeSurface(image);
    ++count;
  }
  // Guards against an empty or incomplete directory, where the loop alone would pass. It must
  // follow the game and frame counts in contract().
  EXPECT_EQ(count, 16);
}

}  // namespace
