/*
 * Moves one property of a scene object (position, scale, rotation or alpha) over time, one fixed
 * clock step per update. begin() turns the text settings into enums and captures start and end
 * values; onUpdate() then splits the elapsed time into a loop number and a progress, valueAt()
 * eases these into a value and applyValue() writes it. phase_ gates the whole path: time advances
 * only while Playing, Paused keeps elapsed_, and Idle makes the next play() begin afresh.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace pulp {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Times are sums of 1/60 s steps: a loop end within this margin of the playhead counts as reached, so a
// 1 s tween lands on its target on frame 60 and not on frame 61.
constexpr double kTimeMargin = 1e-6;

// Four parabolas of equal steepness, each shifted to its own low point and raised so the pieces
// meet. For t = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about -0.0455, giving 0.0156 + 0.75 =
// 0.7656.
double easeOutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// f is not clamped: outBack goes above 1 and a punch swings below 0, and both need the overshoot.
Vec3 lerp(Vec3 a, Vec3 b, double f) {
  const auto g = static_cast<float>(f);
  return {a.x + (b.x - a.x) * g, a.y + (b.y - a.y) * g, a.z + (b.z - a.z) * g};
}

}  // namespace

void Tween::describe(TypeBuilder<Tween>& t) {
  t.field("kind", &Tween::kind)
      .field("to", &Tween::to)
      .field("by", &Tween::by)
      .field("relative", &Tween::relative)
      .field("from", &Tween::from)
      .field("useFrom", &Tween::useFrom)
      .field("duration", &Tween::duration)
      .field("delay", &Tween::delay)
      .field("loops", &Tween::loops)
      .field("loopType", &Tween::loopType)
      .field("ease", &Tween::ease)
      .field("autoPlay", &Tween::autoPlay)
      .op("Play", &Tween::play)
      .op("Pause", &Tween::pause)
      .op("Restart", &Tween::restart)
      .op("Kill", &Tween::kill);
}

// Only the first problem is logged; begin() checks the settings at every start and would otherwise
// repeat the line.
void Tween::warn(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  Log::error("Tween of \"" + object().name() + "\": " + what);
}

// The flag is set even when autoPlay is off, so only the first enable can start the tween; later
// ones neither replay nor resume it.
void Tween::onEnable() {
  if (autoPlayed_) return;
  autoPlayed_ = true;
  if (autoPlay) play();
}

// Resumes a paused tween where it stopped, starts an idle one from the beginning and leaves a
// running one alone.
void Tween::play() {
  if (phase_ == Phase::Paused) {
    phase_ = Phase::Playing;
  } else if (phase_ == Phase::Idle) {
    begin();
  }
}

void Tween::pause() {
  if (phase_ == Phase::Playing) phase_ = Phase::Paused;
}

void Tween::restart() {
  begin();
}

// The object keeps the value last applied; it is not moved to the start or the end.
void Tween::kill() {
  phase_ = Phase::Idle;
}

bool Tween::begin() {
  // The names are read at every start, so scene data or code may change them between plays.
  static const std::pair<const char*, Kind> kinds[] = {
      {"move", Kind::Move}, {"scale", Kind::Scale},           {"rotate", Kind::Rotate},
      {"fade", Kind::Fade}, {"punchScale", Kind::PunchScale}, {"shake", Kind::Shake}};
  static const std::pair<const char*, Ease> eases[] = {
      {"linear", Ease::Linear},       {"inQuad", Ease::InQuad},   {"outQuad", Ease::OutQuad},
      {"inOutSine", Ease::InOutSine}, {"outBack", Ease::OutBack}, {"outBounce", Ease::OutBounce}};
  kind_ = Kind::None;
  for (const auto& [name, value] : kinds) {
    if (kind == name) kind_ = value;
  }
  ease_ = Ease::Linear;
  bool easeKnown = false;
  for (const auto& [name, value] : eases) {
    if (ease == name) {
      ease_ = value;
      easeKnown = true;
    }
  }
  yoyo_ = loopType == "yoyo";
  if (kind_ == Kind::None) {
    warn("unknown kind \"" + kind + "\"; it plays nothing");
  } else if (kind_ == Kind::Fade && !object().get<Image>() && !object().get<TextLabel>()) {
    warn("a fade needs an Image or a TextLabel; it plays nothing");
    kind_ = Kind::None;
  } else if (!easeKnown) {
    warn("unknown ease \"" + ease + "\"; it runs linear");
  } else if (!yoyo_ && loopType != "restart") {
    warn("unknown loop type \"" + loopType + "\"; it restarts");
  }
  // Also stops a tween that was already running when restart() met unusable settings.
  if (kind_ == Kind::None) {
    phase_ = Phase::Idle;
    return false;
  }
  // Without useFrom the start is wherever the object is now, so a relative move by 10 restarted at
  // x = 4 ends at 14.
  start_ = useFrom ? from : current();
  const Vec3 relativeEnd{start_.x + by.x, start_.y + by.y, start_.z + by.z};
  end_ = relative ? relativeEnd : to;
  elapsed_ = 0;
  phase_ = Phase::Playing;
  // Shows the start value at once, so the object already sits there while the delay runs.
  if (useFrom) applyValue(start_);
  return true;
}

// A fade carries its alpha in x, and an Image takes precedence over a TextLabel, as in
// applyValue().
Vec3 Tween::current() const {
  const SceneObject self = object();
  switch (kind_) {
    case Kind::Move:
    case Kind::Shake:
      return self.localPosition();
    case Kind::Scale:
    case Kind::PunchScale:
      return self.localScale();
    case Kind::Rotate:
      return self.localEuler();
    case Kind::Fade:
      if (const auto* image = self.get<Image>()) return {image->color.a, 0, 0};
      if (const auto* label = self.get<TextLabel>()) return {label->color.a, 0, 0};
      return {};
    case Kind::None:
      break;
  }
  return {};
}

// Moves and scales keep the object's present z, and a rotation changes z alone, so other code may
// drive the remaining axes meanwhile.
void Tween::applyValue(Vec3 v) {
  const SceneObject self = object();
  switch (kind_) {
    case Kind::Move:
    case Kind::Shake:
      self.setLocalPosition({v.x, v.y, self.localPosition().z});
      break;
    case Kind::Scale:
    case Kind::PunchScale:
      self.setLocalScale({v.x, v.y, self.localScale().z});
      break;
    case Kind::Rotate: {
      const Vec3 e = self.localEuler();
      self.setLocalEuler({e.x, e.y, v.z});
      break;
    }
    case Kind::Fade:
      if (auto* image = self.get<Image>()) {
        image->color.a = v.x;
      } else if (auto* label = self.get<TextLabel>()) {
        label->color.a = v.x;
      }
      break;
    case Kind::None:
      break;
  }
}

Vec3 Tween::valueAt(std::int64_t loop, double progress, double seconds) const {
  const bool backwards = yoyo_ && loop % 2 == 1;
  // Mirrored before easing, so the way back retraces the same curve: loop 1 at progress 0.25 shows
  // what loop 0 showed at 0.75.
  double t = backwards ? 1 - progress : progress;
  switch (ease_) {
    case Ease::Linear:
      break;
    case Ease::InQuad:
      t = t * t;
      break;
    case Ease::OutQuad:
      t = 1 - (1 - t) * (1 - t);
      break;
    case Ease::InOutSine:
      t = -(std::cos(kPi * t) - 1) / 2;
      break;
    case Ease::OutBack: {
      constexpr double c1 = 1.70158;
      constexpr double c3 = c1 + 1;
      // Passes the target and returns to it: t = 0.5 already gives about 1.088, t = 1 exactly 1.
      t = 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
      break;
    }
    case Ease::OutBounce:
      t = easeOutBounce(t);
      break;
  }
  if (kind_ == Kind::PunchScale) {
    // One and a half swings, dying away, so it ends exactly where it began.
    const double swing = std::sin(3 * kPi * t) * (1 - t);
    // The punch uses by whether or not relative is set; at t = 0.5 the swing is -0.5, half of by
    // to the opposite side.
    return lerp(start_, {start_.x + by.x, start_.y + by.y, start_.z + by.z}, swing);
  }
  if (kind_ == Kind::Shake) {
    // Two unrelated frequencies keep the jitter from tracing a line; no random draw, so replays match.
    const auto fade = static_cast<float>(1 - t);
    const auto dx = static_cast<float>(std::sin(2 * kPi * 11 * seconds));
    const auto dy = static_cast<float>(std::sin(2 * kPi * 17 * seconds));
    return {start_.x + by.x * dx * fade, start_.y + by.y * dy * fade, start_.z};
  }
  return lerp(start_, end_, t);
}

void Tween::onUpdate() {
  if (phase_ != Phase::Playing) return;
  elapsed_ += Clock::kStep;
  double t = elapsed_ - delay;
  if (t < -kTimeMargin) return;
  t = std::max(t, 0.0);
  // Zero loops count as one play; any negative number means endless, marked by -1.
  const std::int64_t plays = loops < 0 ? -1 : std::max<std::int64_t>(loops, 1);
  const bool instant = duration <= 0;
  const double loopsPassed = instant ? 0.0 : std::floor((t + kTimeMargin) / duration);
  // Only extreme scene data (an endless delay or length, a length near zero) gives a count this large or
  // no count at all: a tween that plays a number of times is then over, an endless one shows nothing more.
  constexpr double kMaxLoopsPassed = 1e18;
  // Written as a negated range test so that NaN fails it too; the cast to an integer below is
  // undefined for such values.
  if (!instant && !(loopsPassed >= 0 && loopsPassed < kMaxLoopsPassed)) {
    if (plays >= 0) {
      applyValue(valueAt(plays - 1, 1.0, duration));
      phase_ = Phase::Idle;
    }
    return;
  }
  // With no duration a finite tween counts as finished on its first update after the delay.
  const std::int64_t loop = instant ? plays : static_cast<std::int64_t>(loopsPassed);
  if (plays >= 0 && loop >= plays) {
    // Ends exactly on the last loop's final value; a yoyo of 2 loops ends at the start, since loop
    // 1 runs backwards.
    applyValue(valueAt(plays - 1, 1.0, duration));
    phase_ = Phase::Idle;
    return;
  }
  if (instant) return;  // an endless tween of no length: nothing to show
  // The margin can count a loop as begun slightly before t reaches it, which would make this
  // difference negative.
  const double local = std::max(0.0, t - static_cast<double>(loop) * duration);
  applyValue(valueAt(loop, std::min(1.0, local / duration), local));
}

}  // namespace pulp
