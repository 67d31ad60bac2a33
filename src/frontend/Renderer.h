#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/DrawList.h"
#include "frontend/CanvasView.h"
#include "frontend/FontLocator.h"
#include "frontend/SpriteCache.h"
#include "frontend/TextCache.h"

struct SDL_Renderer;

namespace pulp {

class Image;
class TextLabel;

/// Draws the engine's draw list with an SDL renderer: the canvas letterboxed into the output, every Image at
/// its object's world placement (position, rotation, scale) with its tint, every TextLabel set in the game's
/// font. Works in output pixels, so a high-DPI output gets sharper pictures rather than bigger ones. The SDL
/// renderer is not owned and must outlive this object.
class Renderer {
 public:
  Renderer(SDL_Renderer* renderer, std::filesystem::path spriteDir, std::optional<GameFonts> fonts);

  /// Draws one whole frame of `items` (bars, canvas, pictures and texts back to front); does not present.
  void draw(const std::vector<DrawItem>& items);
  /// Collects the running engine's draw list and draws it.
  void drawScene();

  SpriteCache& sprites() { return sprites_; }
  TextCache& texts() { return texts_; }

  /// The letterbox bars, and the canvas under the scene.
  static constexpr Color kBarColor{0.06f, 0.06f, 0.08f, 1};
  static constexpr Color kCanvasColor{0.16f, 0.17f, 0.2f, 1};

  /// The raster scale for an object scale: the next quarter octave at or above it, so a picture that eases
  /// through many scales is rasterised at a few sizes only, and never drawn blown up by more than 19 %.
  static float rasterScale(float objectScale);

 private:
  // Where and how an image is drawn this frame, worked out before the frame is drawn, so that the pictures
  // it needs can be rasterised together first.
  struct ImagePlacement {
    Color tint;
    Vec2 scale;
    int pixelsX = 0, pixelsY = 0;      // raster size
    float x = 0, y = 0, w = 0, h = 0;  // output pixels
  };
  std::optional<ImagePlacement> placeImage(const CanvasView& view, SceneObject object, const Image& image);
  void drawImage(SceneObject object, const Image& image, const ImagePlacement& placed);
  void drawLabel(const CanvasView& view, SceneObject object, const TextLabel& label);

  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextCache texts_;
  std::vector<DrawItem> items_;
  std::vector<std::optional<ImagePlacement>> placements_;  // one per item, empty for texts and hidden images
  std::vector<SpriteCache::Raster> wanted_;
};

}  // namespace pulp
