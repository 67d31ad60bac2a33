#pragma once
#include <cstdint>

namespace pulp {

/// The game's one seeded random source.
namespace Random {
/// A uniformly drawn integer from `low` to `high`, both included (low <= high).
std::int32_t range(std::int32_t low, std::int32_t high);
/// Restarts the sequence from a seed.
void seed(std::uint64_t seed);
}  // namespace Random

}  // namespace pulp
