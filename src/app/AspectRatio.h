#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace pulp {

/// Snaps a screen size to a small fraction for the main camera's aspect ratio. Used only through its
/// class-wide GetAspectRatio; it has no fields.
class AspectRatio : public Component {
 public:
  /// Denominators searched before the search gives up on snapping and returns the size itself. Every real
  /// screen snaps far below it (1080x2340 at 13, 480x854 at 137, 1x3000 at 2985).
  static constexpr std::int32_t kMaxIterations = 10000;

  /// The pair (k, i) of the smallest i whose multiple i * x / y lies within half a hundredth of a whole
  /// number k >= 1, so that k / i is the screen ratio snapped to a fraction with a small denominator. A size
  /// that is not positive logs one line and gives the canvas's (9, 16).
  static Vec2 GetAspectRatio(std::int32_t x, std::int32_t y);
  static Vec2 GetAspectRatio(Vec2 xy);
  /// The same; with `debug` true it also logs "Aspect ratio is <p>:<i> (Resolution: <x>x<y>)".
  static Vec2 GetAspectRatio(std::int32_t x, std::int32_t y, bool debug);
  static Vec2 GetAspectRatio(Vec2 xy, bool debug);

  static void describe(TypeBuilder<AspectRatio>&) {}
};

}  // namespace pulp
