/*
 * Turns catalogue text into 32-bit counts: strictInt does the parsing, lenientInt turns its
 * failure into 0, and clampCount bounds a number separately.
 */
#include "promotion/CatalogueNumbers.h"

#include "promotion/CatalogueParser.h"

namespace pulp {

std::optional<std::int32_t> strictInt(std::string_view text) {
  std::string_view digits = trimCatalogueSpace(text);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Empty text and a lone sign both end here.
  if (digits.empty()) return std::nullopt;
  // One past the largest magnitude, so that the most negative number still fits.
  constexpr std::int64_t kLimit = std::int64_t{INT32_MAX} + 1;
  std::int64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Checked after every digit, so the 64-bit magnitude cannot overflow however long the text is.
    if (magnitude > kLimit) return std::nullopt;
  }
  // 2147483648 passes the loop but fits only with a minus sign.
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t lenientInt(std::string_view text) {
  return strictInt(text).value_or(0);
}

std::int32_t clampCount(std::int32_t value, std::int32_t max) {
  if (value <= 0 || max <= 0) return 0;
  return value < max ? value : max;
}

}  // namespace pulp
