#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pulp {

// Counts in a catalogue are decimal text: optional white space around an optional sign and at least one
// digit, within the 32-bit signed range. Nothing else is a number: no "1.5", no "0x10", no "12abc".

/// The number in `text`, or 0 when the text is not one (used where a missing count means "none").
std::int32_t lenientInt(std::string_view text);

/// The number in `text`, or nothing when the text is not one (the caller stops on nothing).
std::optional<std::int32_t> strictInt(std::string_view text);

/// `value` held within 0..`max` (a non-positive `max` gives 0), so that a negative or huge count from a
/// download cannot make a loop run away.
std::int32_t clampCount(std::int32_t value, std::int32_t max);

}  // namespace pulp
