/*
 * Plays the states of a shared controller on one object. ensureLoaded fetches the data and has
 * bindTargets resolve every track to an object, and it sets data_ only when both succeed, so
 * targets_, integers_ and triggers_ match data_ whenever it is set. Each update then takes at most
 * one transition and advances the clip by one fixed step, firing due events before that step's
 * pose is written. Events run operations that can disable the animator or swap its controller, so
 * advance gives up as soon as fireEventsUpTo returns false.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <sstream>

#include "engine/AnimationData.h"
#include "engine/Runtime.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace pulp {
namespace {

// Clip times are sums of 1/60 s steps; an event or a clip end within this margin of the playhead counts as
// reached, so that an event at 0.5 s fires on frame 30 and not on frame 31.
constexpr double kTimeMargin = 1e-6;

// A descendant by names, one level per segment; unlike findChild it sees inactive objects, which an active
// track must be able to switch back on.
SceneObject descendant(SceneObject from, std::string_view path) {
  SceneObject at = from;
  // An empty path returns the start itself. "body/arm" looks for "body" among the children, then
  // for "arm" among the children of that one; the first of equally named siblings wins, and a
  // missing name ends the walk with a null handle.
  while (at && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneObject found;
    for (int i = 0; i < at.childCount() && !found; ++i) {
      if (at.child(i).name() == name) found = at.child(i);
    }
    at = found;
  }
  return at;
}

const OperationInfo* operationOn(SceneObject object, std::string_view op) {
  for (Component* c : object.components()) {
    const TypeInfo* type = ComponentRegistry::instance().find(c->typeName());
    if (const OperationInfo* info = type ? type->op(op) : nullptr) return info;
  }
  return nullptr;
}

ArgKind argKindOf(const OpArg& arg) {
  if (std::holds_alternative<std::string>(arg)) return ArgKind::String;
  if (std::holds_alternative<double>(arg)) return ArgKind::Number;
  return ArgKind::None;
}

const char* propertyName(TrackProperty p) {
  switch (p) {
    case TrackProperty::Position:
      return "position";
    case TrackProperty::Rotation:
      return "rotation";
    case TrackProperty::Scale:
      return "scale";
    case TrackProperty::Color:
      return "color";
    case TrackProperty::Active:
      return "active";
    case TrackProperty::Sprite:
      return "sprite";
  }
  return "?";
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller)
      .op("SetTrigger", &Animator::setTrigger)
      .op("ResetTrigger", &Animator::resetTrigger);
}

void Animator::onLoad() {
  ensureLoaded();
}

void Animator::onEnable() {
  ensureLoaded();
}

// True when a controller is ready to play. The name is recorded before the attempt, so a failed
// load is not tried again on every update but only after the name changes.
bool Animator::ensureLoaded() {
  // A controller named after load (a component added by code, then given its file) loads on next use.
  if (tried_ && loadedName_ == controller) return data_ != nullptr;
  tried_ = true;
  loadedName_ = controller;
  data_.reset();
  targets_.clear();
  state_ = -1;
  Runtime* runtime = Runtime::current();
  if (controller.empty() || !runtime) return false;
  std::string error;
  auto data = loadAnimationController(runtime->assetDir / "animations" / controller, error);
  if (!data) {
    if (!error.empty()) Log::error(error);
    return false;
  }
  if (!bindTargets(*data)) return false;
  data_ = std::move(data);
  integers_ = data_->integerDefaults;
  triggers_.assign(data_->triggerNames.size(), 0);
  enter(data_->start);
  return true;
}

// Fills targets_ so that targets_[c][k] is the object for track k of clip c, the order applyPose
// relies on. Every clip is checked here, even one that may not play, so a wrong path or operation
// shows up at load and not in the middle of a clip. A refusal empties targets_ again.
bool Animator::bindTargets(const AnimationController& data) {
  const SceneObject self = object();
  auto refuse = [&](const std::string& place, const std::string& what) {
    Log::error(data.file + ": " + place + ": " + what + " (animator of \"" + self.name() + "\")");
    targets_.clear();
    return false;
  };
  targets_.assign(data.clips.size(), {});
  for (std::size_t c = 0; c < data.clips.size(); ++c) {
    const AnimationClip& clip = data.clips[c];
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
      const AnimationTrack& track = clip.tracks[k];
      const std::string place = "clips." + clip.name + ".tracks[" + std::to_string(k) + "]";
      SceneObject target = descendant(self, track.path);
      if (!target) return refuse(place, "no object at path \"" + track.path + "\"");
      const bool needsImage = track.property == TrackProperty::Sprite;
      const bool needsPicture = track.property == TrackProperty::Color;
      if ((needsImage && !target.get<Image>()) ||
          (needsPicture && !target.get<Image>() && !target.get<TextLabel>())) {
        return refuse(place, "\"" + target.name() + "\" has no " +
                                 (needsImage ? "Image" : "Image or TextLabel") + " for its " +
                                 propertyName(track.property));
      }
      targets_[c].push_back(target);
    }
    for (const AnimationEvent& event : clip.events) {
      const OperationInfo* op = operationOn(self, event.op);
      std::ostringstream place;
      place << "clips." << clip.name << ", event " << event.op << " at " << event.time << " s";
      if (!op) return refuse(place.str(), "no component of \"" + self.name() + "\" has this operation");
      if (op->arg != argKindOf(event.arg))
        return refuse(place.str(), "the operation takes another kind of argument");
    }
  }
  return true;
}

// Entering the state that is already playing restarts its clip and makes its events due again. No
// pose is written here; the next advance does that.
void Animator::enter(int state) {
  state_ = state;
  time_ = 0;
  nextEvent_ = 0;
  holding_ = false;
}

void Animator::onUpdate() {
  if (!ensureLoaded()) return;
  takeTransition();
  advance(Clock::kStep);
}

void Animator::takeTransition() {
  for (const AnimationTransition& t : data_->transitions) {
    // With `from` at -1 the transition is skipped while its target already plays; otherwise a
    // condition that stays true would restart that state on every update. A transition that names
    // the same state at both ends does restart it.
    if (t.from >= 0 ? t.from != state_ : t.to == state_) continue;
    bool holds = false;
    switch (t.test) {
      case TransitionTest::Equals:
        holds = integers_[t.parameter] == t.value;
        break;
      case TransitionTest::Greater:
        holds = integers_[t.parameter] > t.value;
        break;
      case TransitionTest::Less:
        holds = integers_[t.parameter] < t.value;
        break;
      case TransitionTest::Trigger:
        holds = triggers_[t.parameter] != 0;
        break;
    }
    if (!holds) continue;
    // Only the transition that is taken uses up its trigger; a trigger that no transition takes in
    // the current state stays set for later.
    if (t.test == TransitionTest::Trigger) triggers_[t.parameter] = 0;
    enter(t.to);
    return;
  }
}

void Animator::advance(double seconds) {
  if (holding_) return;
  const AnimationState& state = data_->states[state_];
  // Without a clip the length is 0, so a non-looping state ends on its first update and goes to
  // `next` or holds. A held state can still be left, since takeTransition runs before this.
  const double length = state.clip >= 0 ? data_->clips[state.clip].length : 0.0;
  double t = time_ + seconds;
  if (state.loop) {
    // Each pass through the end starts a new pass whose events fire again (a looping clip is 0.01 s or more:
    // checked at load).
    while (t >= length - kTimeMargin) {
      // False means an event stopped playback or changed the controller, so `state` and t may no
      // longer describe what is playing and time_ must be left alone.
      if (!fireEventsUpTo(length)) return;
      // Time beyond the end carries over into the new pass: with a length of 0.5, t = 0.51 goes on
      // at 0.01. The max covers a t that reached the end only by the margin, where the difference
      // is slightly negative.
      t = std::max(0.0, t - length);
      time_ = 0;
      nextEvent_ = 0;
    }
  } else if (t >= length - kTimeMargin) {
    if (!fireEventsUpTo(length)) return;
    time_ = length;
    applyPose(length);
    // The rest of the step is dropped: the next state starts from 0 on the following update.
    if (state.next >= 0) {
      enter(state.next);
    } else {
      holding_ = true;
    }
    return;
  }
  if (!fireEventsUpTo(t)) return;
  time_ = t;
  applyPose(t);
}

bool Animator::fireEventsUpTo(double time) {
  const AnimationState& state = data_->states[state_];
  if (state.clip < 0) return true;
  const auto& events = data_->clips[state.clip].events;
  // Keep the shared data alive and note the state: an event may change either.
  const auto data = data_;
  const int playing = state_;
  while (nextEvent_ < events.size() && events[nextEvent_].time <= time + kTimeMargin) {
    // The index moves on before the call, so an event that disables the animator is not fired a
    // second time when playback resumes.
    const AnimationEvent& event = events[nextEvent_++];
    OperationCall{object(), {}, event.op, event.arg}();
    if (!isActiveAndEnabled() || data_ != data || state_ != playing) {
      // Stopped by its own event: hold at that event's time, so the later ones fire when it plays again.
      if (data_ == data && state_ == playing) time_ = event.time;
      return false;
    }
  }
  return true;
}

// Writes only what the tracks cover: z of position and scale and the x and y angles keep their
// current values, and a state without a clip leaves the objects as they are.
void Animator::applyPose(double time) {
  const AnimationState& state = data_->states[state_];
  if (state.clip < 0) return;
  const AnimationClip& clip = data_->clips[state.clip];
  const auto& targets = targets_[state.clip];
  for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
    const SceneObject target = targets[k];
    if (!target) continue;  // destroyed since the controller was loaded
    const AnimationTrack& track = clip.tracks[k];
    const std::array<float, 4> v = track.sample(time);
    switch (track.property) {
      case TrackProperty::Position: {
        Vec3 p = target.localPosition();
        target.setLocalPosition({v[0], v[1], p.z});
        break;
      }
      case TrackProperty::Rotation: {
        Vec3 e = target.localEuler();
        target.setLocalEuler({e.x, e.y, v[0]});
        break;
      }
      case TrackProperty::Scale: {
        Vec3 s = target.localScale();
        target.setLocalScale({v[0], v[1], s.z});
        break;
      }
      case TrackProperty::Color: {
        const Color c{v[0], v[1], v[2], v[3]};
        if (auto* image = target.get<Image>()) {
          image->color = c;
        } else if (auto* label = target.get<TextLabel>()) {
          label->color = c;
        }
        break;
      }
      case TrackProperty::Active:
        target.setActive(v[0] > 0.5f);
        break;
      case TrackProperty::Sprite:
        if (auto* image = target.get<Image>()) image->sprite = track.sprites[static_cast<std::size_t>(v[0])];
        break;
    }
  }
}

void Animator::setInteger(std::string_view name, std::int32_t value) {
  if (!ensureLoaded()) return;
  const int i = data_->integerIndex(name);
  if (i < 0) {
    Log::error(data_->file + ": no integer parameter \"" + std::string(name) + "\" (animator of \"" +
               object().name() + "\")");
    return;
  }
  integers_[i] = value;
}

// Does not load: before the controller is ready it answers 0, the same as for an unknown name.
std::int32_t Animator::getInteger(std::string_view name) const {
  const int i = data_ ? data_->integerIndex(name) : -1;
  return i < 0 ? 0 : integers_[i];
}

void Animator::setTrigger(std::string_view name) {
  if (!ensureLoaded()) return;
  const int i = data_->triggerIndex(name);
  if (i < 0) {
    Log::error(data_->file + ": no trigger \"" + std::string(name) + "\" (animator of \"" + object().name() +
               "\")");
    return;
  }
  triggers_[i] = 1;
}

void Animator::resetTrigger(std::string_view name) {
  if (!ensureLoaded()) return;
  if (const int i = data_->triggerIndex(name); i >= 0) triggers_[i] = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
  const int i = data_ ? data_->triggerIndex(name) : -1;
  return i >= 0 && triggers_[i] != 0;
}

// The reference points into data_ or at the static empty string, so copy the name if the
// controller may change.
const std::string& Animator::currentState() const {
  static const std::string none;
  return data_ && state_ >= 0 ? data_->states[state_].name : none;
}

}  // namespace pulp
