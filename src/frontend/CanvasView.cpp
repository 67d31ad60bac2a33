/*
 * Fits the fixed canvas into an output of any size at construction; the unrounded offsets then
 * serve point mapping and the rounded rectangle serves whole-pixel users.
 */
#include "frontend/CanvasView.h"

#include <algorithm>
#include <cmath>

namespace pulp {

CanvasView::CanvasView(int outputWidth, int outputHeight) {
  const float w = static_cast<float>(std::max(outputWidth, 1));
  const float h = static_cast<float>(std::max(outputHeight, 1));
  scale_ = std::min(w / kWidth, h / kHeight);
  offsetX_ = (w - kWidth * scale_) / 2;
  offsetY_ = (h - kHeight * scale_) / 2;
  left_ = static_cast<int>(std::lround(offsetX_));
  top_ = static_cast<int>(std::lround(offsetY_));
  // Rounds the far edge, not the size: at 1000x1000 the edges 218.75 and 781.25 give left 219 and
  // width 562.
  width_ = static_cast<int>(std::lround(offsetX_ + kWidth * scale_)) - left_;
  height_ = static_cast<int>(std::lround(offsetY_ + kHeight * scale_)) - top_;
}

Vec2 CanvasView::toPixels(Vec2 p) const {
  return {offsetX_ + (p.x + kWidth / 2) * scale_, offsetY_ + (kHeight / 2 - p.y) * scale_};
}

}  // namespace pulp
