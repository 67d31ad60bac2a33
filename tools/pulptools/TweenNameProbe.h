#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "LogCapture.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace pulp::tools {

/// Asks the engine's own tween whether it knows a kind, ease or loop type name, so the check never keeps a
/// second list of names that could drift from the engine's. Needs a running engine; answers are kept for
/// the process.
class TweenNameProbe {
 public:
  /// Which name of a tween is asked about.
  enum class Name { Kind, Ease, LoopType };

  /// The engine's complaint about a tween that plays with `value` as its `name` (e.g. "unknown ease
  /// \"inCubic\"; it runs linear"), or "" when the name is known.
  std::string problem(Name name, const std::string& value, LogCapture& log) {
    const auto key = std::make_pair(name, value);
    if (auto known = answers_.find(key); known != answers_.end()) return known->second;
    if (!probe_) {
      probe_ = createObject(kProbeName);
      probe_.add<Image>();  // a fade needs a picture to fade; the name is all that is asked about
    }
    // A tween warns once in its life, so every question gets a tween of its own.
    Tween* tween = probe_.add<Tween>();
    const std::size_t mark = log.mark();
    switch (name) {
      case Name::Kind:
        tween->kind = value;
        break;
      case Name::Ease:
        tween->ease = value;
        break;
      case Name::LoopType:
        tween->loopType = value;
        break;
    }
    tween->restart();
    tween->kill();
    std::string answer;
    for (std::string& line : log.takeSince(mark)) {
      const std::string prefix = std::string(kLinePrefix) + kProbeName + "\": ";
      answer = line.starts_with(prefix) ? line.substr(prefix.size()) : line;
    }
    answers_[key] = answer;
    return answer;
  }

  /// Forgets the probe object (the engine it lived in is gone); the answers stay.
  void engineGone() { probe_ = {}; }

  /// Whether a logged line is a tween's complaint about an unknown name: the check reports those itself,
  /// with the object's path, so the bare log line is left out.
  static bool isNameComplaint(std::string_view line) {
    return line.starts_with(kLinePrefix) && line.find("\": unknown ") != std::string_view::npos;
  }

 private:
  static constexpr const char* kProbeName = "tween name probe";
  static constexpr std::string_view kLinePrefix = "Tween of \"";

  SceneObject probe_;
  std::map<std::pair<Name, std::string>, std::string> answers_;
};

}  // namespace pulp::tools
