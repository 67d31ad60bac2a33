/*
 * Checks a preference store against the rules its values must keep and collects one line of text
 * for each broken rule. Single keys go first, through a shared range check that skips absent keys.
 * Rules that tie keys together follow: purchases against owned straws, and coins against consent.
 * The store is only read, and a broken rule does not stop the later checks.
 */
#include "faults/StoreInvariants.h"

#include <limits>

#include "gameplay/PrefKeys.h"

namespace pulp::test {
namespace {

// The store reads 0 or "" for a key of another type, so a text or a float under an integer key shows as
// a non-empty text or a non-zero float (a float 0 under an integer key goes unseen).
bool holdsInt(const PreferenceStore& store, std::string_view key) {
  return store.getString(key).empty() && store.getFloat(key) == 0;
}

}  // namespace

std::vector<std::string> storeViolations(const PreferenceStore& store) {
  std::vector<std::string> broken;
  const auto intIn = [&](std::string_view key, std::int32_t low, std::int32_t high) {
    if (!store.hasKey(key)) return;
    // The type is checked before the range: a text reads as 0 through getInt and would pass every
    // range that includes 0.
    if (!holdsInt(store, key)) {
      broken.push_back("\"" + std::string(key) + "\" holds no integer");
      return;
    }
    const std::int32_t value = store.getInt(key);
    if (value < low || value > high) {
      broken.push_back("\"" + std::string(key) + "\" is " + std::to_string(value) + ", outside " +
                       std::to_string(low) + ".." + std::to_string(high));
    }
  };
  intIn(PrefKeys::Levels.name, 0, 99);
  intIn(PrefKeys::StrawCollected.name, 0, PrefKeys::kStrawCount);
  intIn(PrefKeys::Coins.name, 0, std::numeric_limits<std::int32_t>::max());
  intIn(PrefKeys::Accepted.name, 0, 1);
  intIn(PrefKeys::stime.name, 1, 1);
  intIn(PrefKeys::SS.name, 0, PrefKeys::kStrawCount - 1);
  int bought = 0;
  for (int i = 0; i < PrefKeys::kStrawCount; ++i) {
    intIn(PrefKeys::strawKey(i), 0, 1);
    // With straws 2 and 5 owned, bought is 2: a StrawCollected of 3 is reported below, while 1
    // passes because only counting too many breaks the rule.
    if (i > 0 && store.getInt(PrefKeys::strawKey(i)) == 1) ++bought;
  }
  if (const std::int32_t counted = store.getInt(PrefKeys::StrawCollected.name); counted > bought) {
    broken.push_back("\"StrawCollected\" counts " + std::to_string(counted) + " purchases but only " +
                     std::to_string(bought) + " straws were bought");
  }
  for (const TextPrefKey& key : {PrefKeys::Sound, PrefKeys::Music, PrefKeys::Vibration}) {
    if (!store.hasKey(key.name)) continue;
    const std::string value = store.getString(key.name);
    if (value != PrefKeys::kOn && value != PrefKeys::kOff) {
      broken.push_back("\"" + std::string(key.name) + "\" is \"" + value + "\", neither ON nor OFF");
    }
  }
  // Presence is what counts, so even a stored balance of 0 needs the consent.
  if (store.hasKey(PrefKeys::Coins.name) && store.getInt(PrefKeys::Accepted.name) != 1) {
    broken.push_back("\"Coins\" exists but the consent (\"Accepted\") is not 1");
  }
  return broken;
}

}  // namespace pulp::test
