#pragma once
#include <string>
#include <vector>

#include "platform/Prefs.h"

namespace pulp::test {

/// What must hold of the preference store however the game was stopped, each rule broken as one line
/// (empty when all hold). The game changes its keys only by its own rules, so after any stop:
/// - "Levels" 0..99, "StrawCollected" 0..13, every "<i>Straw" 0 or 1, "Coins" >= 0, "Accepted" 0 or 1,
///   "stime" 1, each switch ("Sound", "Music", "Vibration") "ON" or "OFF" - each only when present;
/// - integer keys hold integers and switch keys hold text;
/// - "StrawCollected" never counts more purchases than straws bought (1..12 owned; straw 0 is free);
/// - "Coins" exists only past the consent screen, so then "Accepted" is 1.
std::vector<std::string> storeViolations(const PreferenceStore& store);

}  // namespace pulp::test
