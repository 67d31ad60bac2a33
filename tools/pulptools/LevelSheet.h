#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <system_error>

#include "engine/Engine.h"
#include "engine/MemoryPreferenceStore.h"
#include "frontend/FontLocator.h"
#include "frontend/Renderer.h"
#include "frontend/TextCache.h"
#include "frontend/Window.h"
#include "game/GameSetup.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"

namespace pulp::tools {

/// What level-sheet draws and where it writes it.
struct LevelSheetOptions {
  std::filesystem::path assetDir = PULP_ASSET_DIR;  ///< holds scenes/build.json and sprites/
  std::filesystem::path output;                     ///< the PNG written
  std::string scene = "2 GamePLay";                 ///< the play scene's name in the build list
  int levels = 100;      ///< the first this many levels (fewer when the scene has fewer)
  int columns = 10;      ///< thumbnails per row
  int thumbWidth = 180;  ///< thumbnail size in pixels; 180x320 keeps the canvas's 9:16 without bars
  int thumbHeight = 320;
  int frames = 2;  ///< engine frames run after each load before the level is drawn
};

/// The sheet's grid: each cell is a thumbnail with its caption strip under it, cells `kGutter` apart.
struct LevelSheetLayout {
  static constexpr int kGutter = 6;    ///< pixels between cells and around the sheet
  static constexpr int kCaption = 30;  ///< height of the strip under a thumbnail that holds its number
  int columns = 0;
  int rows = 0;
  int thumbWidth = 0;
  int thumbHeight = 0;

  LevelSheetLayout(int levels, int columns_, int thumbWidth_, int thumbHeight_)
      : columns(std::clamp(columns_, 1, std::max(1, levels))),
        rows((std::max(1, levels) + columns - 1) / columns),
        thumbWidth(thumbWidth_),
        thumbHeight(thumbHeight_) {}

  int width() const { return columns * (thumbWidth + kGutter) + kGutter; }
  int height() const { return rows * (thumbHeight + kCaption + kGutter) + kGutter; }
  /// Top-left pixel of level `index`'s thumbnail (0-based, row by row).
  int thumbLeft(int index) const { return kGutter + (index % columns) * (thumbWidth + kGutter); }
  int thumbTop(int index) const { return kGutter + (index / columns) * (thumbHeight + kCaption + kGutter); }
};

/// The longest side of a sheet, in pixels: 100 levels at the canvas's own 540x960 fit, and a sheet stays
/// something an image viewer opens.
inline constexpr int kLargestSheetSide = 16384;

/// What a level-sheet run made: how many levels it drew and the sheet's size, or why it gave up.
struct LevelSheetResult {
  bool ok = false;
  int levels = 0;
  int width = 0;
  int height = 0;
  std::string error;  ///< one line
};

namespace detail {

// Frees an SDL surface when it goes out of scope.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A data folder of its own for the run, removed afterwards: the game's services keep files there, and a
// tool run must neither read nor change the player's saved game.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("pulp-level-sheet-" + std::to_string(seed()));
    std::error_code ignored;
    std::filesystem::create_directories(path_, ignored);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The number of level objects the loaded play scene holds, through its controller's level holder; -1
// when the scene has no controller.
inline int levelsInScene() {
  const SceneObject game = Scenes::findActive("Game");
  const GameplayManager* manager = game ? game.get<GameplayManager>() : nullptr;
  return manager ? manager->Levels.childCount() : -1;
}

// Writes "Level N" centred in the caption strip under a thumbnail.
inline void drawCaption(TextCache& texts, SDL_Surface* sheet, const LevelSheetLayout& layout, int index) {
  TextStyle style;
  style.pixelSize = 20;
  style.bold = true;
  style.color = {1, 1, 1, 1};
  const SurfacePtr text(texts.renderSurface("Level " + std::to_string(index + 1), style));
  if (!text) return;  // no font: the grid order still tells the levels apart
  SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_BLEND);
  SDL_Rect to{layout.thumbLeft(index) + (layout.thumbWidth - text->w) / 2,
              layout.thumbTop(index) + layout.thumbHeight + (LevelSheetLayout::kCaption - text->h) / 2,
              text->w, text->h};
  SDL_BlitSurface(text.get(), nullptr, sheet, &to);
}

}  // namespace detail

/// Draws the first `options.levels` levels of the play scene into one contact sheet, row by row, each
/// thumbnail with its level number (1-based, as the scene names its level objects) under it. The real scene
/// runs in the game's own setup, headless and silent, with a preference store kept in memory: for each level
/// the stored level is set, the scene is loaded and run for a few frames, and the front-end's renderer draws
/// it offscreen. Needs no display or sound device.
inline LevelSheetResult makeLevelSheet(const LevelSheetOptions& options) {
  LevelSheetResult result;
  if (options.levels < 1 || options.thumbWidth < 1 || options.thumbHeight < 1 || options.frames < 0) {
    result.error = "level-sheet: levels and thumbnail size must be positive, frames not negative";
    return result;
  }
  detail::ScratchFolder data;
  GameOptions game;
  game.assetDir = options.assetDir;
  game.dataDir = data.path();
  game.headless = true;
  // Silent audio only reads clip lengths, and nothing here waits for a sound: no need to hunt for clips.
  game.soundDir = options.assetDir / "sounds";
  game.screenWidth = options.thumbWidth;
  game.screenHeight = options.thumbHeight;
  MemoryPreferenceStore store;  // before the setup: the engine's objects may still write as it goes
  GameSetup setup(game);
  Prefs::use(&store);  // the setup's own store stays unused; its destructor clears the pointer

  std::unique_ptr<Window> frame = Window::offscreen(options.thumbWidth, options.thumbHeight);
  if (!frame) {
    result.error = "level-sheet: no offscreen surface of " + std::to_string(options.thumbWidth) + "x" +
                   std::to_string(options.thumbHeight);
    return result;
  }
  Renderer renderer(frame->renderer(), options.assetDir / "sprites", findGameFonts());

  if (!setup.engine().loadSceneNow(options.scene)) {
    result.error = "level-sheet: the scene \"" + options.scene + "\" does not load";
    return result;
  }
  const int available = detail::levelsInScene();
  if (available < 1) {
    result.error = "level-sheet: the scene \"" + options.scene + "\" has no level holder with levels";
    return result;
  }
  const int count = std::min(options.levels, available);
  const LevelSheetLayout layout(count, options.columns, options.thumbWidth, options.thumbHeight);
  if (layout.width() > kLargestSheetSide || layout.height() > kLargestSheetSide) {
    result.error = "level-sheet: a sheet of " + std::to_string(layout.width()) + "x" +
                   std::to_string(layout.height()) + " is too big; take smaller thumbnails or fewer levels";
    return result;
  }
  const detail::SurfacePtr sheet(
      SDL_CreateRGBSurfaceWithFormat(0, layout.width(), layout.height(), 32, SDL_PIXELFORMAT_ARGB8888));
  if (!sheet) {
    result.error = std::string("level-sheet: no surface for the sheet: ") + SDL_GetError();
    return result;
  }
  const Color back = Renderer::kBarColor;
  SDL_FillRect(sheet.get(), nullptr,
               SDL_MapRGB(sheet->format, static_cast<Uint8>(back.r * 255), static_cast<Uint8>(back.g * 255),
                          static_cast<Uint8>(back.b * 255)));

  for (int level = 0; level < count; ++level) {
    Prefs::setInt(PrefKeys::Levels.name, level);
    if (!setup.engine().loadSceneNow(options.scene)) {
      result.error = "level-sheet: the scene \"" + options.scene + "\" does not load for level " +
                     std::to_string(level + 1);
      return result;
    }
    for (int i = 0; i < options.frames; ++i) setup.engine().step();
    renderer.drawScene();
    const detail::SurfacePtr shot(frame->capture());
    if (!shot) {
      result.error = "level-sheet: level " + std::to_string(level + 1) + " could not be read back";
      return result;
    }
    SDL_SetSurfaceBlendMode(shot.get(), SDL_BLENDMODE_NONE);
    SDL_Rect to{layout.thumbLeft(level), layout.thumbTop(level), options.thumbWidth, options.thumbHeight};
    SDL_BlitSurface(shot.get(), nullptr, sheet.get(), &to);
    detail::drawCaption(renderer.texts(), sheet.get(), layout, level);
    renderer.texts().endFrame();
  }

  std::error_code ignored;
  if (options.output.has_parent_path())
    std::filesystem::create_directories(options.output.parent_path(), ignored);
  if (IMG_SavePNG(sheet.get(), options.output.c_str()) != 0) {
    result.error = "level-sheet: " + options.output.string() + " not written: " + IMG_GetError();
    return result;
  }
  result.ok = true;
  result.levels = count;
  result.width = layout.width();
  result.height = layout.height();
  return result;
}

/// level-sheet as a command: one line naming the sheet on `out` and 0, or the reason on `err` and 1.
inline int runLevelSheet(const LevelSheetOptions& options, std::ostream& out, std::ostream& err) {
  const LevelSheetResult result = makeLevelSheet(options);
  if (!result.ok) {
    err << result.error << '\n';
    return 1;
  }
  out << options.output.string() << ": " << result.levels << " levels, " << result.width << "x"
      << result.height << '\n';
  return 0;
}

}  // namespace pulp::tools
