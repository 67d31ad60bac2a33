#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Registry.h"
#include "platform/Sprite.h"

namespace pulp {

// The parsed form of an animation controller file (the format is described in platform/Animator.h). One
// instance per file and process, shared read-only by every animator that names the file; everything an
// animator owns per object (parameter values, the playing state, resolved track targets) lives in the
// animator.

/// What a track animates on its target object.
enum class TrackProperty { Position, Rotation, Scale, Color, Active, Sprite };

/// One key of a track: a time in seconds and up to four numbers (x, y for position and scale, degrees for
/// rotation, r, g, b, a for colour, 0 or 1 for active, an index into the track's sprites for sprite).
struct TrackKey {
  double time = 0;
  std::array<float, 4> value{};
};

/// The keys of one property of one object, by its path below the animator's object ("" is the object itself).
struct AnimationTrack {
  std::string path;
  TrackProperty property = TrackProperty::Position;
  std::vector<TrackKey> keys;  // times ascending, at least one key
  std::vector<Sprite> sprites;
  /// The value at clip time `t`: linear between keys (stepped for active and sprite), held before the first
  /// key and after the last.
  std::array<float, 4> sample(double t) const;
  /// Active and sprite tracks jump from key to key instead of blending.
  bool stepped() const { return property == TrackProperty::Active || property == TrackProperty::Sprite; }
};

/// A call of a named operation on the animator's own object at a time of its clip.
struct AnimationEvent {
  double time = 0;
  std::string op;
  OpArg arg;
};

/// A clip: its length in seconds, its tracks and its events (sorted by time, stable for equal times).
struct AnimationClip {
  std::string name;
  double length = 0;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};

/// A state plays one clip (or none), looping or not; a non-looping clip that ends moves on to `next`.
struct AnimationState {
  std::string name;
  int clip = -1;  // -1: no clip, the state only waits for a transition
  bool loop = false;
  int next = -1;  // -1: hold the last pose
};

enum class TransitionTest { Equals, Greater, Less, Trigger };

/// Leaves state `from` (-1: any state other than `to`) for `to` when the test on a parameter holds.
struct AnimationTransition {
  int from = -1;
  int to = 0;
  TransitionTest test = TransitionTest::Equals;
  int parameter = 0;  // index into the integers, or into the triggers for a trigger test
  std::int32_t value = 0;
};

/// A whole controller file.
struct AnimationController {
  std::string file;  // the path it was read from, for log lines
  std::vector<std::string> integerNames;
  std::vector<std::int32_t> integerDefaults;
  std::vector<std::string> triggerNames;
  std::vector<AnimationClip> clips;
  std::vector<AnimationState> states;
  std::vector<AnimationTransition> transitions;  // in file order: the first that holds is taken
  int start = 0;

  int integerIndex(std::string_view name) const;
  int triggerIndex(std::string_view name) const;
};

/// Checks and converts a controller document. On bad data returns nullptr with one line in `error`
/// ("<file>: <place>: <what>").
std::shared_ptr<const AnimationController> parseAnimationController(const nlohmann::json& doc,
                                                                    const std::string& file,
                                                                    std::string& error);

/// The controller in `file`, read once per process and shared by every caller. A file that cannot be read
/// or is bad gives nullptr every time; only the call that read it sets `error`, so the fault is logged once.
std::shared_ptr<const AnimationController> loadAnimationController(const std::filesystem::path& file,
                                                                   std::string& error);

}  // namespace pulp
