#pragma once
#include <cstdint>

namespace pulp {

/// Adds `amount` (a reward, never negative) to the stored "Coins" balance. A balance already near the
/// largest stored number (an edited file) stays at that number instead of wrapping round to a negative one.
void addCoins(std::int32_t amount);

}  // namespace pulp
