#pragma once
#include "platform/Math.h"

namespace pulp {

/// Where the 540x960 canvas sits in an output of a given pixel size: scaled to fit, centred, the rest left to
/// letterbox bars. Maps canvas units (y up, origin at the centre) to output pixels (y down, origin top left);
/// the inverse of Engine::windowToCanvas.
class CanvasView {
 public:
  static constexpr float kWidth = 540.0f;
  static constexpr float kHeight = 960.0f;

  CanvasView(int outputWidth, int outputHeight);

  /// Output pixels per canvas unit.
  float scale() const { return scale_; }
  /// A canvas point in output pixels.
  Vec2 toPixels(Vec2 canvasPoint) const;
  /// The canvas rectangle in output pixels: left, top, width, height (rounded to whole pixels).
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  float scale_;
  float offsetX_;
  float offsetY_;
  int left_;
  int top_;
  int width_;
  int height_;
};

}  // namespace pulp
