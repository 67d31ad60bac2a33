/*
 * Adds to the stored balance with one read and one write, capped at the top.
 */
#include "gameplay/Coins.h"

#include <algorithm>
#include <limits>

#include "gameplay/PrefKeys.h"
#include "platform/Prefs.h"

namespace pulp {

void addCoins(std::int32_t amount) {
  // Summed in 64 bits: 2147483640 + 9 gives 2147483649, which is then stored as 2147483647.
  const std::int64_t sum = std::int64_t{Prefs::getInt(PrefKeys::Coins.name)} + amount;
  Prefs::setInt(PrefKeys::Coins.name, static_cast<std::int32_t>(std::min<std::int64_t>(
                                          sum, std::numeric_limits<std::int32_t>::max())));
}

}  // namespace pulp
