/*
 * Turns a JSON description of states, clips and transitions into a shared, read-only controller,
 * and computes track values at a given time. Loading goes from file to JSON to a one-use parser,
 * whose helpers either return a checked value or throw; the throw is caught at the parse entry
 * point and becomes a message naming the file and the place in it. Names are resolved to list
 * indexes while parsing. Loaded results, failures included, stay in a cache for the life of the
 * process.
 */
#include "engine/AnimationData.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pulp {
namespace {

using nlohmann::json;

// Carries a parse failure up to parseAnimationController. `place` is a path into the document,
// such as "clips.walk.tracks[0].keys[2]". It does not derive from std::exception, so it needs its
// own catch clause.
struct BadData {
  std::string place;
  std::string what;
};

// Being noreturn, it may end a function such as stateIndex that would otherwise owe a return
// value.
[[noreturn]] void fail(const std::string& place, const std::string& what) {
  throw BadData{place, what};
}

// Unknown keys are refused so that a misspelt one ("colour", "loops") shows up at once instead of being
// silently ignored.
void onlyKeys(const json& object, std::initializer_list<const char*> allowed, const std::string& place) {
  // Checking the type here spares the callers from testing that each entry is an object before
  // they look up its keys.
  if (!object.is_object()) fail(place, "want a JSON object");
  for (auto it = object.begin(); it != object.end(); ++it) {
    const bool known =
        std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) fail(place, "unknown key \"" + it.key() + "\"");
  }
}

// Returns a pointer into `object`, valid only while the document lives, or null when the key is
// missing. A key present with the value null gives a non-null pointer, so it fails the type check
// that follows instead of passing as absent.
const json* optional(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string text(const json& v, const std::string& place) {
  if (!v.is_string()) fail(place, "want a string");
  return v.get<std::string>();
}

double number(const json& v, const std::string& place) {
  if (!v.is_number()) fail(place, "want a number");
  return v.get<double>();
}

std::int32_t whole(const json& v, const std::string& place) {
  // The test is on the JSON type, not the value: 3 passes, but 3.0 is read as a floating-point
  // number and is refused.
  if (!v.is_number_integer()) fail(place, "want a whole number");
  return v.get<std::int32_t>();
}

// Reads the two hex digits at `at` and scales them to 0..1: "80" gives 8 * 16 + 0 = 128, then 128
// / 255, about 0.502. The caller must have checked that `s` reaches at least to `at` + 2.
float hexByte(const std::string& s, std::size_t at, const std::string& place) {
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    const char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      fail(place, "bad colour \"" + s + "\"");
    }
    value = value * 16 + digit;
  }
  return static_cast<float>(value) / 255.0f;
}

std::array<float, 4> colorValue(const json& v, const std::string& place) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // 7 characters are '#' and three pairs, 9 add an alpha pair. This length check is what keeps
    // the hexByte offsets 1, 3, 5 and 7 inside the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(place, "want #rrggbb or #rrggbbaa");
    return {hexByte(s, 1, place), hexByte(s, 3, place), hexByte(s, 5, place),
            s.size() == 9 ? hexByte(s, 7, place) : 1.0f};
  }
  if (!v.is_array() || v.size() < 3 || v.size() > 4)
    fail(place, "want a colour: \"#rrggbb\" or [r, g, b, a]");
  // Alpha starts at 1, so a three-number colour is opaque. List components are stored as given,
  // neither divided by 255 nor clamped: [1, 0.5, 0] becomes {1, 0.5, 0, 1}.
  std::array<float, 4> out{0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = static_cast<float>(number(v[i], place));
  return out;
}

// Fills the first two of the four slots and leaves the rest 0. With `numberMeansBoth` a single
// number serves both axes, so 2 becomes {2, 2, 0, 0}.
std::array<float, 4> pairValue(const json& v, const std::string& place, bool numberMeansBoth) {
  if (numberMeansBoth && v.is_number()) {
    const auto f = static_cast<float>(v.get<double>());
    return {f, f, 0, 0};
  }
  if (!v.is_array() || v.size() != 2) fail(place, "want [x, y]");
  return {static_cast<float>(number(v[0], place)), static_cast<float>(number(v[1], place)), 0, 0};
}

TrackProperty propertyNamed(const std::string& name, const std::string& place) {
  static const std::map<std::string, TrackProperty, std::less<>> names = {
      {"position", TrackProperty::Position}, {"rotation", TrackProperty::Rotation},
      {"scale", TrackProperty::Scale},       {"color", TrackProperty::Color},
      {"active", TrackProperty::Active},     {"sprite", TrackProperty::Sprite}};
  auto it = names.find(name);
  if (it == names.end()) {
    fail(place, "unknown property \"" + name + "\" (position, rotation, scale, color, active, sprite)");
  }
  return it->second;
}

// Builds one controller in `out_`, adding to its lists as it goes. Use a parser for a single run:
// a second one would append to the object already handed out.
class ControllerParser {
 public:
  explicit ControllerParser(const std::string& file) { out_->file = file; }

  std::shared_ptr<const AnimationController> run(const json& doc) {
    onlyKeys(doc, {"integers", "triggers", "start", "states", "transitions", "clips"}, "controller");
    // The order of sections matters. States look up clips, and transitions look up states and
    // parameters, each in lists that must already be filled. The order of the keys in the file
    // plays no part.
    parameters(doc);
    if (const json* clips = optional(doc, "clips")) {
      if (!clips->is_object()) fail("clips", "want an object of clips by name");
      // nlohmann::json iterates an object in key order, so clip indexes follow the sorted names,
      // not the order in the file. The same goes for integers and states.
      for (auto it = clips->begin(); it != clips->end(); ++it) clip(it.key(), it.value());
    }
    states(doc);
    if (const json* list = optional(doc, "transitions")) {
      if (!list->is_array()) fail("transitions", "want a list");
      for (std::size_t i = 0; i < list->size(); ++i) {
        transition((*list)[i], "transitions[" + std::to_string(i) + "]");
      }
    }
    return out_;
  }

 private:
  void parameters(const json& doc) {
    if (const json* integers = optional(doc, "integers")) {
      if (!integers->is_object()) fail("integers", "want an object of names and default values");
      for (auto it = integers->begin(); it != integers->end(); ++it) {
        // Names and defaults grow together, so one index serves both lists.
        out_->integerNames.push_back(it.key());
        out_->integerDefaults.push_back(whole(it.value(), "integers." + it.key()));
      }
    }
    if (const json* triggers = optional(doc, "triggers")) {
      if (!triggers->is_array()) fail("triggers", "want a list of names");
      for (const json& t : *triggers) {
        const std::string name = text(t, "triggers");
        // Triggers come as a list, where a name can occur twice; the lookup sees the names added
        // so far.
        if (out_->triggerIndex(name) >= 0) fail("triggers", "trigger \"" + name + "\" is listed twice");
        out_->triggerNames.push_back(name);
      }
    }
  }

  void states(const json& doc) {
    const json* states = optional(doc, "states");
    if (!states || !states->is_object() || states->empty())
      fail("states", "want an object of states by name");
    // Names first, so that "next" may point at any state.
    for (auto it = states->begin(); it != states->end(); ++it) out_->states.push_back({it.key()});
    int index = 0;
    for (auto it = states->begin(); it != states->end(); ++it, ++index) {
      const std::string place = "states." + it.key();
      const json& s = it.value();
      onlyKeys(s, {"clip", "loop", "next"}, place);
      // This reference stays good because every state was added above and the list does not grow
      // inside this loop.
      AnimationState& state = out_->states[index];
      if (const json* c = optional(s, "clip")) {
        state.clip = clipIndex(text(*c, place + ".clip"));
        if (state.clip < 0) fail(place + ".clip", "unknown clip \"" + c->get<std::string>() + "\"");
      }
      if (const json* loop = optional(s, "loop")) {
        if (!loop->is_boolean()) fail(place + ".loop", "want true or false");
        state.loop = loop->get<bool>();
      }
      // A looping clip runs one pass per length in a frame; a tiny length would spin the frame away.
      if (state.loop && (state.clip < 0 || out_->clips[state.clip].length < 0.01)) {
        fail(place + ".loop", "a looping state needs a clip of 0.01 s or more");
      }
      if (const json* next = optional(s, "next"))
        state.next = stateIndex(text(*next, place + ".next"), place + ".next");
    }
    // Looked up last, since the start name is resolved against the finished state list.
    const json* start = optional(doc, "start");
    if (!start) fail("start", "name the state to start in");
    out_->start = stateIndex(text(*start, "start"), "start");
  }

  void transition(const json& t, const std::string& place) {
    onlyKeys(t, {"from", "to", "trigger", "integer", "equals", "greater", "less"}, place);
    AnimationTransition out;
    const json* from = optional(t, "from");
    const json* to = optional(t, "to");
    if (!from || !to) fail(place, "a transition needs \"from\" (a state or \"*\") and \"to\"");
    const std::string fromName = text(*from, place + ".from");
    // -1 stands for "*", any state. It cannot clash with a real state, as stateIndex returns 0 or
    // more or throws.
    out.from = fromName == "*" ? -1 : stateIndex(fromName, place + ".from");
    out.to = stateIndex(text(*to, place + ".to"), place + ".to");
    const json* trigger = optional(t, "trigger");
    const json* integer = optional(t, "integer");
    // Counts the comparisons present, so that none and several can both be refused below.
    const int tests =
        (optional(t, "equals") ? 1 : 0) + (optional(t, "greater") ? 1 : 0) + (optional(t, "less") ? 1 : 0);
    // The two sides are equal when both keys are given or both are missing; either way the
    // transition is refused.
    if ((trigger != nullptr) == (integer != nullptr)) {
      fail(place, "a transition needs either \"trigger\" or \"integer\"");
    }
    if (trigger) {
      if (tests) fail(place, "a trigger transition takes no equals, greater or less");
      const std::string name = text(*trigger, place + ".trigger");
      out.test = TransitionTest::Trigger;
      out.parameter = out_->triggerIndex(name);
      if (out.parameter < 0) fail(place + ".trigger", "unknown trigger \"" + name + "\"");
    } else {
      const std::string name = text(*integer, place + ".integer");
      out.parameter = out_->integerIndex(name);
      if (out.parameter < 0) fail(place + ".integer", "unknown integer parameter \"" + name + "\"");
      if (tests != 1) fail(place, "an integer transition needs one of \"equals\", \"greater\", \"less\"");
      if (const json* v = optional(t, "equals")) {
        out.test = TransitionTest::Equals;
        out.value = whole(*v, place + ".equals");
      } else if (const json* g = optional(t, "greater")) {
        out.test = TransitionTest::Greater;
        out.value = whole(*g, place + ".greater");
      } else {
        out.test = TransitionTest::Less;
        // "less" must be present here: exactly one comparison was counted and the other two have
        // been ruled out, so the pointer is not null.
        out.value = whole(*optional(t, "less"), place + ".less");
      }
    }
    // Transitions keep the order of the file's list.
    out_->transitions.push_back(out);
  }

  void clip(const std::string& name, const json& c) {
    const std::string place = "clips." + name;
    onlyKeys(c, {"length", "tracks", "events"}, place);
    AnimationClip clip;
    clip.name = name;
    const json* length = optional(c, "length");
    if (!length) fail(place, "a clip needs a \"length\" in seconds");
    // Read before the events, whose times are checked against it. A length of 0 is allowed here,
    // though a looping state will refuse such a clip.
    clip.length = number(*length, place + ".length");
    if (clip.length < 0) fail(place + ".length", "a length is 0 s or more");
    if (const json* tracks = optional(c, "tracks")) {
      if (!tracks->is_array()) fail(place + ".tracks", "want a list");
      for (std::size_t i = 0; i < tracks->size(); ++i) {
        clip.tracks.push_back(track((*tracks)[i], place + ".tracks[" + std::to_string(i) + "]"));
      }
    }
    if (const json* events = optional(c, "events")) {
      if (!events->is_array()) fail(place + ".events", "want a list");
      for (std::size_t i = 0; i < events->size(); ++i) {
        clip.events.push_back(event((*events)[i], clip.length, place + ".events[" + std::to_string(i) + "]"));
      }
      // Events may be listed in any order and end up sorted by time. The stable sort keeps events
      // with equal times in their listed order: times 0.5 (a), 0.2 (b), 0.5 (c) become b, a, c.
      std::stable_sort(clip.events.begin(), clip.events.end(),
                       [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    out_->clips.push_back(std::move(clip));
  }

  static AnimationTrack track(const json& t, const std::string& place) {
    onlyKeys(t, {"path", "property", "keys"}, place);
    AnimationTrack out;
    if (const json* path = optional(t, "path")) out.path = text(*path, place + ".path");
    const json* property = optional(t, "property");
    if (!property) fail(place, "a track needs a \"property\"");
    // The property must be known before the keys are read, because it decides what form keyValue
    // accepts.
    out.property = propertyNamed(text(*property, place + ".property"), place + ".property");
    const json* keys = optional(t, "keys");
    // At least one key is required because sample reads the first and last key without checking
    // for an empty list.
    if (!keys || !keys->is_array() || keys->empty())
      fail(place, "a track needs \"keys\": [[time, value], ...]");
    for (std::size_t i = 0; i < keys->size(); ++i) {
      const std::string at = place + ".keys[" + std::to_string(i) + "]";
      const json& k = (*keys)[i];
      if (!k.is_array() || k.size() != 2) fail(at, "want [time, value]");
      TrackKey key;
      key.time = number(k[0], at);
      // Equal times are allowed and make a jump. With keys [0, 0], [1, 5], [1, 9] on an
      // interpolated track, time 0.9 gives 4.5 and time 1 gives 9.
      if (!out.keys.empty() && key.time < out.keys.back().time) fail(at, "key times must not go down");
      key.value = keyValue(out, k[1], at);
      out.keys.push_back(key);
    }
    return out;
  }

  // Packs a value of any property into the same four floats, so that sample can treat all tracks
  // alike. Unused slots are 0. The track is passed by reference because a sprite key also adds to
  // its sprite list.
  static std::array<float, 4> keyValue(AnimationTrack& track, const json& v, const std::string& place) {
    switch (track.property) {
      case TrackProperty::Position:
        return pairValue(v, place, false);
      case TrackProperty::Scale:
        return pairValue(v, place, true);
      case TrackProperty::Rotation:
        return {static_cast<float>(number(v, place)), 0, 0, 0};
      case TrackProperty::Color:
        return colorValue(v, place);
      case TrackProperty::Active:
        if (!v.is_boolean()) fail(place, "want true or false");
        return {v.get<bool>() ? 1.0f : 0.0f, 0, 0, 0};
      case TrackProperty::Sprite:
        // A sprite cannot be held in floats, so the key stores its index in the track's own list:
        // the first key gets 0, the second 1. A sprite named by two keys is listed twice.
        track.sprites.push_back(Sprite::fromAsset(text(v, place)));
        return {static_cast<float>(track.sprites.size() - 1), 0, 0, 0};
    }
    return {};
  }

  static AnimationEvent event(const json& e, double length, const std::string& place) {
    onlyKeys(e, {"time", "op", "arg"}, place);
    AnimationEvent out;
    const json* time = optional(e, "time");
    const json* op = optional(e, "op");
    if (!time || !op) fail(place, "an event needs \"time\" and \"op\"");
    out.time = number(*time, place + ".time");
    // Both ends count as inside, so an event may sit exactly at time 0 or at the clip's length.
    if (out.time < 0 || out.time > length) fail(place + ".time", "outside the clip (0 to its length)");
    out.op = text(*op, place + ".op");
    if (const json* arg = optional(e, "arg")) {
      if (arg->is_string()) {
        out.arg = arg->get<std::string>();
      } else if (arg->is_number()) {
        // Numbers are stored as double whether or not they are written with a fraction, so 3
        // arrives as 3.0.
        out.arg = arg->get<double>();
      } else {
        fail(place + ".arg", "an event's argument is a string or a number");
      }
    }
    return out;
  }

  // Returns -1 for an unknown name and leaves the message to the caller, unlike stateIndex, which
  // throws.
  int clipIndex(const std::string& name) const {
    for (std::size_t i = 0; i < out_->clips.size(); ++i) {
      if (out_->clips[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Never returns a negative index: an unknown name throws with `place` in the message, so callers
  // use the result unchecked.
  int stateIndex(const std::string& name, const std::string& place) const {
    for (std::size_t i = 0; i < out_->states.size(); ++i) {
      if (out_->states[i].name == name) return static_cast<int>(i);
    }
    fail(place, "unknown state \"" + name + "\"");
  }

  // Writable only while parsing; run hands it out as a pointer to const.
  std::shared_ptr<AnimationController> out_ = std::make_shared<AnimationController>();
};

}  // namespace

// Exact, case-sensitive match; -1 when there is no such parameter. The index also applies to
// `integerDefaults`.
int AnimationController::integerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < integerNames.size(); ++i) {
    if (integerNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// As integerIndex, but for triggers, which have a separate index range: integer 0 and trigger 0
// are different parameters.
int AnimationController::triggerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < triggerNames.size(); ++i) {
    if (triggerNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Gives the track's value at `t` seconds. Needs at least one key, with times that do not go down,
// as the parser ensures. Before the first key its value holds, and after the last key that one's
// does. Between keys [0, 0] and [2, 10], time 0.5 gives f = 0.25 and so 2.5.
std::array<float, 4> AnimationTrack::sample(double t) const {
  // Keys are few (a handful per track): a linear walk beats a binary search here. Clip times are sums of
  // 1/60 s steps, so a key a hair ahead of the playhead counts as reached: a switch at 0.5 s shows on
  // frame 30.
  constexpr double kMargin = 1e-6;
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const TrackKey& b = keys[i];
    // The walk stops at the first key not yet reached. The key before it is then strictly earlier,
    // so the division below cannot be by zero even when some keys share a time.
    if (t + kMargin >= b.time) continue;
    const TrackKey& a = keys[i - 1];
    // A stepped track holds the earlier value until the next key is reached, with no blending.
    if (stepped()) return a.value;
    const auto f = static_cast<float>((t - a.time) / (b.time - a.time));
    std::array<float, 4> out;
    for (std::size_t c = 0; c < 4; ++c) out[c] = a.value[c] + (b.value[c] - a.value[c]) * f;
    return out;
  }
  return keys.back().value;
}

// Returns null and fills `error` on failure; on success `error` is left as it was. The standard
// exceptions caught second cover errors raised outside the parser's own checks, such as those of
// the JSON library.
std::shared_ptr<const AnimationController> parseAnimationController(const json& doc, const std::string& file,
                                                                    std::string& error) {
  try {
    return ControllerParser(file).run(doc);
  } catch (const BadData& bad) {
    error = file + ": " + bad.place + ": " + bad.what;
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
  }
  return nullptr;
}

std::shared_ptr<const AnimationController> loadAnimationController(const std::filesystem::path& file,
                                                                   std::string& error) {
  // Read once per process: a scene may hold hundreds of animators naming the same file. Failures are kept
  // too, so a bad file is reported once and not read again.
  static std::map<std::string, std::shared_ptr<const AnimationController>, std::less<>> cache;
  // Normalising lets "a/./b.json" and "a/b.json" share an entry. It works on the text of the path
  // alone, so links are not followed and a relative path stays distinct from its absolute form.
  const std::string key = file.lexically_normal().string();
  // A file that failed before comes back as null here with `error` untouched, so null without a
  // message means the failure was already reported.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const AnimationController> loaded;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = key + ": cannot be read";
  } else {
    std::stringstream content;
    content << in.rdbuf();
    try {
      // Only json::parse can reach the catch below with a parse_error; mistakes in the content
      // come back as null with `error` already filled.
      loaded = parseAnimationController(json::parse(content.str()), key, error);
    } catch (const json::parse_error& e) {
      error = key + ": bad JSON: " + e.what();
    }
  }
  cache.emplace(key, loaded);
  return loaded;
}

}  // namespace pulp
