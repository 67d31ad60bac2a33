#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace pulp {

/// Rows of an SVG picture rasterised on their own: a big picture is made in several bands side by side.
struct RasterBand {
  int firstRow = 0, rows = 0;
  SDL_Surface* surface = nullptr;  // null with `error` set when it failed
  std::string error;
};

/// The textures of the sprites on screen. A sprite asset is read once; an SVG is rasterised once per pixel
/// size it is drawn at and kept while it is drawn now and then (a raster not drawn for `kRasterSeconds` of
/// game time is let go: the screens left behind and earlier levels' jars do not hold memory for good), a PNG
/// is loaded once; an image sprite (downloaded pixels) becomes one texture, dropped again when it has not
/// been drawn for a while. Textures belong to the renderer given and live at most as long as this cache.
class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* renderer, std::filesystem::path spriteDir);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  /// The picture's own size in px (an SVG's declared size, a PNG's or an image's pixels); nullopt when it
  /// cannot be read (logged once per asset).
  std::optional<Vec2> naturalSize(const Sprite& sprite);
  /// A texture of the sprite for drawing at `width` x `height` output pixels: an SVG rasterised at exactly
  /// that size, other pictures at their own. Null when the sprite cannot be read. Owned by the cache.
  SDL_Texture* texture(const Sprite& sprite, int width, int height);
  /// A picture wanted at a size in output pixels, as texture() takes it.
  struct Raster {
    const Sprite* sprite;
    int width;
    int height;
  };
  /// Makes, side by side on worker threads, the SVG rasters among `wanted` that are not made yet (a new
  /// scene's first frame needs many at once), so that texture() then finds them; sizes made already cost one
  /// lookup each. A big picture is made in bands of rows, so that a screen-sized background is shared out
  /// too. Textures are made on the calling thread.
  void prepare(const std::vector<Raster>& wanted);
  /// Called once per drawn frame: image textures not drawn for `kImageSeconds` and SVG rasters not drawn for
  /// `kRasterSeconds` of game time are let go (game time: a fast run draws few of its frames).
  void endFrame();

  /// How many pictures were rasterised or uploaded so far (each SVG size counts once).
  int uploads() const { return uploads_; }
  /// Largest raster side in pixels; bigger requests are clamped.
  static constexpr int kMaxSide = 4096;
  static constexpr double kImageSeconds = 10;
  static constexpr double kRasterSeconds = 60;
  /// At most this many threads rasterise at once in prepare() (fewer where the machine has fewer cores),
  /// in bands of about this many pixels.
  static constexpr unsigned kMaxThreads = 8;
  static constexpr long kBandPixels = 1 << 16;

 private:
  enum class Kind { Svg, Bitmap, Unreadable };
  struct Asset {
    Kind kind = Kind::Unreadable;
    std::string svgText;
    Vec2 natural;
    SDL_Texture* bitmap = nullptr;
    struct Made {
      SDL_Texture* texture = nullptr;  // null: rasterising failed (kept, so it is logged once)
      double lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Made> rasters;  // SVG rasters by (width << 32 | height)
  };
  struct ImageTexture {
    Sprite keep;  // holds the pixels so the identity cannot be reused while the texture lives
    SDL_Texture* texture = nullptr;
    double lastUsed = 0;
  };

  Asset& asset(const std::string& path);
  SDL_Texture* rasterise(const std::string& path, Asset& asset, int width, int height);
  ImageTexture* imageTexture(const Sprite& sprite);
  SDL_Texture* upload(SDL_Surface* surface, bool drawnAtOwnSize);
  SDL_Texture* uploaded(SDL_Texture* texture, bool drawnAtOwnSize);
  /// One texture of the bands of rows that make a width x height picture (in the texture format, covering
  /// every row), whose surfaces it frees; null with `error` set when a band failed or the upload did.
  SDL_Texture* uploadBands(std::span<RasterBand> bands, int width, int height, std::string& error);

  SDL_Renderer* renderer_;
  std::uint32_t textureFormat_;  // pictures with alpha are uploaded in this format
  std::filesystem::path spriteDir_;
  std::unordered_map<std::string, Asset> assets_;
  std::unordered_map<const void*, ImageTexture> images_;
  double now_ = 0;        // game time of the frame being drawn
  double lastSweep_ = 0;  // when endFrame last looked for textures to let go
  int uploads_ = 0;
};

}  // namespace pulp
