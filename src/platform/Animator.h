#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

struct AnimationController;

// A controller file (JSON, under assets/animations/) holds parameters, states, transitions and clips:
//
//   {"integers": {"Blender": 0},                       integer parameters and their default values
//    "triggers": ["open"],                              trigger names
//    "start": "Idle",                                   the state the animator begins in
//    "states": {
//      "Idle":  {"clip": "idle", "loop": true},         a state plays one clip (or none), looping or not
//      "Blend": {"clip": "blend", "next": "Pour"},      "next": where a non-looping clip goes when it ends;
//      "Pour":  {"clip": "pour"}},                      without it the last pose holds
//    "transitions": [                                   checked in file order, at most one per frame
//      {"from": "Idle", "to": "Blend", "integer": "Blender", "equals": 2},      or "greater" / "less"
//      {"from": "*", "to": "Open", "trigger": "open"}],  "*": any state except the target itself
//    "clips": {
//      "blend": {"length": 1.5,                         seconds
//        "tracks": [                                    "path": below the animator's object ("" is itself)
//          {"path": "Jar/Blade", "property": "rotation", "keys": [[0, 0], [1.5, 720]]},
//          {"path": "Jar", "property": "position", "keys": [[0, [0, 0]], [0.75, [0, 8]], [1.5, [0, 0]]]},
//          {"path": "Jar", "property": "scale", "keys": [[0, 1], [1.5, [1.1, 0.9]]]},
//          {"path": "Juice", "property": "color", "keys": [[0, "#ff000000"], [1.5, [1, 0, 0, 1]]]},
//          {"path": "Lid", "property": "active", "keys": [[0, true], [1, false]]},
//          {"path": "Jar", "property": "sprite", "keys": [[0, "ui/jar.svg"], [1, "ui/jar_full.svg"]]}],
//        "events": [{"time": 0.2, "op": "StartBlender"}, {"time": 1, "op": "PlaySound", "arg": "pour"}]}}}
//
// Tracks blend linearly between keys; active and sprite switch at each key. Colour is the Image's colour, or
// the TextLabel's when the object has no Image; sprite is the Image's sprite. An event calls its operation on
// the first component of the animator's own object that has it, once each time the clip's playhead passes its
// time (again on every pass of a looping clip; several in one frame run in time order). A trigger stays set
// until a transition takes it (which clears it) or resetTrigger clears it.

/// Plays the states and clips of a controller file on its object and the objects below it, advancing 1/60 s
/// per frame while enabled and active; a disabled animator holds its pose, state and parameters.
/// A missing or bad file, or a track path, property or event operation this object cannot serve, logs one
/// line naming the file and place when the controller is loaded (load or first enable) and the animator
/// stays still.
class Animator : public Component {
 public:
  /// An animator with no controller yet; scene data or code names the file before its first enable.
  Animator();
  /// Drops its share of the controller (the file stays loaded for the process).
  ~Animator() override;

  std::string
      controller;  ///< controller file under assets/animations ("blender.json"), read once per process

  /// Sets integer parameter `name` (logs one line for an unknown name).
  void setInteger(std::string_view name, std::int32_t value);
  /// The value of integer parameter `name`; 0 for an unknown name or before the controller is loaded.
  std::int32_t getInteger(std::string_view name) const;
  /// Sets trigger `name` until a transition takes it (logs one line for an unknown name).
  void setTrigger(std::string_view name);
  /// Clears trigger `name`.
  void resetTrigger(std::string_view name);
  /// Whether trigger `name` is set and not yet taken.
  bool isTriggerSet(std::string_view name) const;
  /// The name of the state playing now; "" while no controller is loaded.
  const std::string& currentState() const;
  /// Seconds played of the current state's clip in its current pass.
  double stateTime() const { return time_; }

  /// Loads the controller (once per file and process) and binds its tracks to the objects below.
  void onLoad() override;
  /// Loads the controller if it was named after load; the state and pose go on from where they were.
  void onEnable() override;
  /// Takes at most one transition, then plays 1/60 s of the current state's clip.
  void onUpdate() override;
  /// Scene data: field "controller"; operations "SetTrigger" and "ResetTrigger" (a trigger name).
  static void describe(TypeBuilder<Animator>& type);

 private:
  bool ensureLoaded();
  bool bindTargets(const AnimationController& data);
  void enter(int state);
  void takeTransition();
  void advance(double seconds);
  bool fireEventsUpTo(double time);
  void applyPose(double time);

  std::shared_ptr<const AnimationController> data_;
  std::string loadedName_;
  bool tried_ = false;
  std::vector<std::int32_t> integers_;
  std::vector<char> triggers_;
  std::vector<std::vector<SceneObject>> targets_;  // per clip, per track
  int state_ = -1;
  double time_ = 0;
  std::size_t nextEvent_ = 0;  // the first event of the current pass not yet fired
  bool holding_ = false;       // a non-looping clip without "next" has ended: leave its pose alone
};

}  // namespace pulp
