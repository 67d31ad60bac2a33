#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace pulp {

/// A small procedural animation of its own object, advancing 1/60 s per frame while playing, enabled and
/// active. What each kind drives, from a start value to an end value:
///   "move"       local position x, y (px); "scale" local scale x, y; "rotate" local rotation z (degrees);
///   "fade"       the alpha of the object's Image (or TextLabel) colour, in x (0 to 1);
///   "punchScale" local scale swings by `by` and settles back on its start;
///   "shake"      local position x, y jitters by up to `by` px, fading out, and comes back to its start.
/// The start value is `from` with `useFrom`, otherwise the object's value when play begins; the end value is
/// start + `by` when `relative`, otherwise `to`. Unknown kind, ease or loop type names log one line; an
/// unknown kind plays nothing, the others fall back to "linear" and "restart".
class Tween : public Component {
 public:
  std::string kind = "move";         ///< move, scale, rotate, fade, punchScale, shake
  Vec3 to;                           ///< end value (absolute)
  Vec3 by;                           ///< end value relative to the start, used when `relative`
  bool relative = false;             ///< end at start + by instead of at `to`
  Vec3 from;                         ///< start value, used when `useFrom`
  bool useFrom = false;              ///< start at `from` instead of where the object is
  float duration = 1;                ///< seconds per loop
  float delay = 0;                   ///< seconds before the first loop
  std::int32_t loops = 1;            ///< how many times it plays; -1 forever
  std::string loopType = "restart";  ///< restart: every loop runs start to end; yoyo: every other runs back
  std::string ease = "linear";       ///< linear, inQuad, outQuad, inOutSine, outBack, outBounce
  bool autoPlay = true;              ///< plays when first enabled

  /// Plays: resumes a paused tween where it is, otherwise starts afresh from the object's values now.
  void play();
  /// Holds where it is until play() or restart().
  void pause();
  /// Starts again from the beginning (delay included), taking the start values afresh from where the object
  /// is now (or `from`), and plays.
  void restart();
  /// Stops where it is; a later play() starts afresh.
  void kill();
  /// Whether it is playing (its delay included) and not paused, finished or killed.
  bool isPlaying() const { return phase_ == Phase::Playing; }

  /// Plays on the first enable when `autoPlay` is set.
  void onEnable() override;
  /// Plays 1/60 s while playing.
  void onUpdate() override;
  /// Scene data: the fields above by their names; operations "Play", "Pause", "Restart", "Kill".
  static void describe(TypeBuilder<Tween>& type);

 private:
  enum class Phase { Idle, Playing, Paused };
  enum class Kind { Move, Scale, Rotate, Fade, PunchScale, Shake, None };
  enum class Ease { Linear, InQuad, OutQuad, InOutSine, OutBack, OutBounce };
  bool begin();
  Vec3 current() const;
  void applyValue(Vec3 value);
  Vec3 valueAt(std::int64_t loop, double progress, double seconds) const;
  void warn(const std::string& what);

  Phase phase_ = Phase::Idle;
  Kind kind_ = Kind::None;
  Ease ease_ = Ease::Linear;
  bool yoyo_ = false;
  bool autoPlayed_ = false;
  bool warned_ = false;
  double elapsed_ = 0;  // seconds played since it began, the delay included
  Vec3 start_;
  Vec3 end_;
};

}  // namespace pulp
