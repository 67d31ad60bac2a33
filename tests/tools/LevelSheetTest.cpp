// level-sheet draws the real play scene's levels into one PNG: the file has the grid's size, every
// thumbnail shows a level (and not the one before it again), every caption holds text, and a scene, file or
// size it cannot use ends the run with one line.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "../../tools/pulptools/LevelSheet.h"
#include "support/SceneFixture.h"

namespace pulp::tools {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The PNG as ARGB8888, or null.
Surface readSheet(const std::filesystem::path& file) {
  const Surface loaded(IMG_Load(file.c_str()));
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

std::uint32_t pixel(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// A rectangle of the sheet.
struct Area {
  int left, top, width, height;
};

Area thumbnail(const LevelSheetLayout& layout, int index) {
  return {layout.thumbLeft(index), layout.thumbTop(index), layout.thumbWidth, layout.thumbHeight};
}

Area caption(const LevelSheetLayout& layout, int index) {
  return {layout.thumbLeft(index), layout.thumbTop(index) + layout.thumbHeight, layout.thumbWidth,
          LevelSheetLayout::kCaption};
}

// Pixels that differ between two areas of the same size.
int differingPixels(const SDL_Surface* s, Area a, Area b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      count += pixel(s, a.left + x, a.top + y) != pixel(s, b.left + x, b.top + y);
  return count;
}

int distinctColours(const SDL_Surface* s, Area a) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) colours.insert(pixel(s, a.left + x, a.top + y));
  return static_cast<int>(colours.size());
}

// Near-white pixels: the caption's glyphs on the dark sheet.
int brightPixels(const SDL_Surface* s, Area a) {
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::uint32_t p = pixel(s, a.left + x, a.top + y);
      count += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
    }
  }
  return count;
}

TEST(LevelSheet, DrawsTheFirstLevelsAsDistinctNumberedThumbnails) {
  test::TempDir dir;
  LevelSheetOptions options;
  options.output = dir.path() / "sheets" / "first.png";  // the folder is made
  options.levels = 4;
  options.columns = 3;
  std::ostringstream out, err;
  ASSERT_EQ(runLevelSheet(options, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), options.output.string() + ": 4 levels, 564x718\n");

  const Surface sheet = readSheet(options.output);
  ASSERT_NE(sheet, nullptr) << IMG_GetError();
  // Three columns of 180 px and two rows of 320 px with their 30 px captions, 6 px apart and around.
  EXPECT_EQ(sheet->w, 3 * 186 + 6);
  EXPECT_EQ(sheet->h, 2 * 356 + 6);
  const LevelSheetLayout layout(4, 3, 180, 320);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_GT(distinctColours(sheet.get(), thumbnail(layout, i)), 100);  // a drawn scene, not a fill
    EXPECT_GT(brightPixels(sheet.get(), caption(layout, i)), 40);        // its number
    for (int j = 0; j < i; ++j) {
      // Each level has its own fruit, jar and lines: a large part of the picture changes.
      EXPECT_GT(differingPixels(sheet.get(), thumbnail(layout, i), thumbnail(layout, j)), 500)
          << "levels " << j + 1 << " and " << i + 1 << " look the same";
      EXPECT_GT(differingPixels(sheet.get(), caption(layout, i), caption(layout, j)), 20);
    }
  }
  // The cell of the grid no level fills stays the sheet's background.
  const Area empty = thumbnail(layout, 5);
  EXPECT_EQ(distinctColours(sheet.get(), empty), 1);
}

// The whole progression, small: asking for more levels than the scene has draws each of its 100 once, and
// every level differs from the one before it, so no stored level fell back to the first.
TEST(LevelSheet, DrawsEveryLevelOfTheSceneInATenByTenGrid) {
  test::TempDir dir;
  LevelSheetOptions options;
  options.output = dir.path() / "all.png";
  options.levels = 1000;
  options.thumbWidth = 90;
  options.thumbHeight = 160;
  const LevelSheetResult result = makeLevelSheet(options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.levels, 100);
  const Surface sheet = readSheet(options.output);
  ASSERT_NE(sheet, nullptr) << IMG_GetError();
  EXPECT_EQ(sheet->w, 10 * 96 + 6);
  EXPECT_EQ(sheet->h, 10 * 196 + 6);
  const LevelSheetLayout layout(100, 10, 90, 160);
  for (int i = 1; i < 100; ++i) {
    EXPECT_GT(differingPixels(sheet.get(), thumbnail(layout, i), thumbnail(layout, i - 1)), 30)
        << "level " << i + 1 << " looks like level " << i;
  }
}

TEST(LevelSheet, ASceneFileOrSizeItCannotUseEndsWithOneLine) {
  test::TempDir dir;
  std::ofstream(dir.path() / "taken") << "a file where a folder should be";
  struct Case {
    const char* what;
    std::string scene;
    std::filesystem::path output;
    int levels;
    int thumbWidth;
    int thumbHeight;
    std::string reason;  // a piece of the one line
  };
  const Case cases[] = {
      {"unknown scene", "9 Nowhere", dir.path() / "a.png", 1, 180, 320, "\"9 Nowhere\" does not load"},
      {"scene without levels", "0 Start", dir.path() / "b.png", 1, 180, 320, "no level holder"},
      {"unwritable file", "2 GamePLay", dir.path() / "taken" / "c.png", 1, 180, 320, "not written"},
      {"sheet too big", "2 GamePLay", dir.path() / "d.png", 100, 1080, 1920, "10866x19566 is too big"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelSheetOptions options;
    options.scene = c.scene;
    options.output = c.output;
    options.levels = c.levels;
    options.thumbWidth = c.thumbWidth;
    options.thumbHeight = c.thumbHeight;
    std::ostringstream out, err;
    EXPECT_EQ(runLevelSheet(options, out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
    EXPECT_FALSE(std::filesystem::exists(c.output));
  }
}

}  // namespace
}  // namespace pulp::tools
