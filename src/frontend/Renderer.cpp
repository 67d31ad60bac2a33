#include "frontend/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Ui.h"

namespace pulp {
namespace {
Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
void setDrawColor(SDL_Renderer* r, Color c) {
  SDL_SetRenderDrawColor(r, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}
Color times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Copies with rotation (degrees, clockwise on screen) about `pivot` (relative to dst) and flips; the plain
// copy when nothing turns, which the software renderer does much faster.
void copy(SDL_Renderer* r, SDL_Texture* t, const SDL_FRect& dst, double angle, SDL_FPoint pivot,
          SDL_RendererFlip flip) {
  if (angle == 0 && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(r, t, nullptr, &dst);
  } else {
    SDL_RenderCopyExF(r, t, nullptr, &dst, angle, &pivot, flip);
  }
}

// False when a rectangle turned about its pivot cannot reach the canvas.
bool mayShow(const CanvasView& view, Vec2 pivot, const SDL_FRect& dst) {
  const float reach = std::hypot(std::max(pivot.x - dst.x, dst.x + dst.w - pivot.x),
                                 std::max(pivot.y - dst.y, dst.y + dst.h - pivot.y));
  return pivot.x + reach >= static_cast<float>(view.left()) &&
         pivot.x - reach <= static_cast<float>(view.left() + view.width()) &&
         pivot.y + reach >= static_cast<float>(view.top()) &&
         pivot.y - reach <= static_cast<float>(view.top() + view.height());
}

SDL_RendererFlip flipOf(Vec2 scale) {
  return static_cast<SDL_RendererFlip>((scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                       (scale.y < 0 ? SDL_FLIP_VERTICAL : 0));
}
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path spriteDir, std::optional<GameFonts> fonts)
    : renderer_(renderer), sprites_(renderer, std::move(spriteDir)), texts_(renderer, std::move(fonts)) {}

float Renderer::rasterScale(float objectScale) {
  const float s = std::fabs(objectScale);
  if (s < 1e-4f) return 0;
  // A small tolerance keeps products like 0.5 * 2 (a hair above 1) on the exact size.
  return std::exp2(std::ceil(std::log2(s) * 4 - 0.01f) / 4);
}

void Renderer::drawScene() {
  collectDrawList(items_);
  draw(items_);
}

void Renderer::draw(const std::vector<DrawItem>& items) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const CanvasView view(w, h);
  // One full clear in the canvas colour, then the bars (usually thin or none): each pass over the frame
  // costs the software renderer a few tenths of a millisecond.
  SDL_RenderSetClipRect(renderer_, nullptr);
  setDrawColor(renderer_, kCanvasColor);
  SDL_RenderClear(renderer_);
  const SDL_Rect canvas{view.left(), view.top(), view.width(), view.height()};
  const bool letterboxed = canvas.x > 0 || canvas.y > 0 || canvas.w < w || canvas.h < h;
  if (letterboxed) {
    const SDL_Rect bars[4] = {{0, 0, w, canvas.y},
                              {0, canvas.y + canvas.h, w, h - canvas.y - canvas.h},
                              {0, canvas.y, canvas.x, canvas.h},
                              {canvas.x + canvas.w, canvas.y, w - canvas.x - canvas.w, canvas.h}};
    setDrawColor(renderer_, kBarColor);
    SDL_RenderFillRects(renderer_, bars, 4);
    // Whatever reaches past the canvas (an object sliding in) stays out of the bars.
    SDL_RenderSetClipRect(renderer_, &canvas);
  }
  // Place every image first: the pictures not rasterised yet (a new scene's first frame) are made side by
  // side before any is drawn.
  placements_.assign(items.size(), std::nullopt);
  wanted_.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto* image = items[i].object ? dynamic_cast<const Image*>(items[i].component) : nullptr;
    if (!image) continue;
    placements_[i] = placeImage(view, items[i].object, *image);
    if (placements_[i])
      wanted_.push_back({&image->shown(), placements_[i]->pixelsX, placements_[i]->pixelsY});
  }
  sprites_.prepare(wanted_);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!item.object) continue;
    if (const auto* image = dynamic_cast<const Image*>(item.component)) {
      if (placements_[i]) drawImage(item.object, *image, *placements_[i]);
    } else if (const auto* label = dynamic_cast<const TextLabel*>(item.component)) {
      drawLabel(view, item.object, *label);
    }
  }
  if (letterboxed) SDL_RenderSetClipRect(renderer_, nullptr);
  sprites_.endFrame();
  texts_.endFrame();
}

std::optional<Renderer::ImagePlacement> Renderer::placeImage(const CanvasView& view, SceneObject object,
                                                             const Image& image) {
  const Sprite& sprite = image.shown();
  Color tint = image.color;
  // A control that cannot be used shows it on its own image.
  if (const auto* button = object.get<Button>(); button && !button->interactable) {
    tint = times(tint, button->disabledTint);
  }
  if (tint.a <= 0.002f) return std::nullopt;
  const Vec2 scale = object.worldScale();
  Vec2 box = image.size;
  if (box.x <= 0 || box.y <= 0 || scale.x == 0 || scale.y == 0) return std::nullopt;
  if (image.preserveAspect) {
    const auto natural = sprites_.naturalSize(sprite);
    if (!natural) return std::nullopt;
    const float fit = std::min(box.x / natural->x, box.y / natural->y);
    box = {natural->x * fit, natural->y * fit};
  }
  const float rasterX = rasterScale(scale.x) * view.scale();
  const float rasterY = rasterScale(scale.y) * view.scale();
  const Vec3 p = object.worldPosition();
  const Vec2 pivot = view.toPixels({p.x, p.y});
  const float w = box.x * std::fabs(scale.x) * view.scale();
  const float h = box.y * std::fabs(scale.y) * view.scale();
  const SDL_FRect dst{pivot.x - w / 2, pivot.y - h / 2, w, h};
  if (!mayShow(view, pivot, dst)) return std::nullopt;
  return ImagePlacement{tint,
                        scale,
                        static_cast<int>(std::ceil(box.x * rasterX - 0.01f)),
                        static_cast<int>(std::ceil(box.y * rasterY - 0.01f)),
                        dst.x,
                        dst.y,
                        w,
                        h};
}

void Renderer::drawImage(SceneObject object, const Image& image, const ImagePlacement& placed) {
  const Sprite& sprite = image.shown();
  const Color tint = placed.tint;
  const SDL_FRect dst{placed.x, placed.y, placed.w, placed.h};
  if (!sprite) {
    // An image without a picture is a plain panel of its colour: dimmers behind dialogs, underlines.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a));
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  SDL_Texture* texture = sprites_.texture(sprite, std::max(placed.pixelsX, 1), std::max(placed.pixelsY, 1));
  if (!texture) return;
  SDL_SetTextureColorMod(texture, channel(tint.r), channel(tint.g), channel(tint.b));
  SDL_SetTextureAlphaMod(texture, channel(tint.a));
  // Rotations are counter-clockwise with y up; SDL turns clockwise on a y-down screen.
  copy(renderer_, texture, dst, -object.worldRotation(), {placed.w / 2, placed.h / 2}, flipOf(placed.scale));
}

void Renderer::drawLabel(const CanvasView& view, SceneObject object, const TextLabel& label) {
  if (label.text.empty() || label.color.a <= 0.002f || label.fontSize <= 0) return;
  const Vec2 scale = object.worldScale();
  const float raster = rasterScale(std::max(std::fabs(scale.x), std::fabs(scale.y)));
  if (raster <= 0) return;
  const float pixelsPerUnit = view.scale() * raster;  // texture pixels per canvas unit
  TextStyle style;
  style.pixelSize = std::max(1, static_cast<int>(std::lround(label.fontSize * pixelsPerUnit)));
  style.bold = label.bold;
  style.color = label.color;
  style.outline = label.outline;
  style.outlinePixels = std::max(1, static_cast<int>(std::lround(2 * pixelsPerUnit)));
  style.wrapPixels = label.box.x > 0 ? static_cast<int>(std::lround(label.box.x * pixelsPerUnit)) : 0;
  style.align = std::clamp(label.align, -1, 1);
  const RenderedText& text = texts_.get(label.text, style);
  if (!text.texture) return;

  // In canvas units, relative to the object's position: the texture and the ring of outline around it.
  const float texW = static_cast<float>(text.width) / pixelsPerUnit;
  const float texH = static_cast<float>(text.height) / pixelsPerUnit;
  const float ring = label.outline.a > 0 ? static_cast<float>(style.outlinePixels) / pixelsPerUnit : 0;
  // One line hangs off the position by its alignment; a wrapped text fills a box centred on it.
  const float edge = label.box.x > 0 ? label.box.x / 2 : 0;
  const float left = style.align < 0 ? -edge - ring : style.align > 0 ? edge + ring - texW : -texW / 2;

  const Vec3 p = object.worldPosition();
  const Vec2 pivot = view.toPixels({p.x, p.y});
  const float sx = std::fabs(scale.x) * view.scale(), sy = std::fabs(scale.y) * view.scale();
  const float offsetX = scale.x < 0 ? -(left + texW) : left;
  const SDL_FRect dst{pivot.x + offsetX * sx, pivot.y - texH / 2 * sy, texW * sx, texH * sy};
  if (!mayShow(view, pivot, dst)) return;
  SDL_SetTextureAlphaMod(text.texture, channel(label.color.a));
  copy(renderer_, text.texture, dst, -object.worldRotation(), {pivot.x - dst.x, pivot.y - dst.y},
       flipOf(scale));
}

}  // namespace pulp
