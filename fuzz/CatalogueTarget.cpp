// Fuzz target: catalogue text as it comes from a download, through the parser and the count readers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "promotion/CatalogueMap.h"
#include "promotion/CatalogueNumbers.h"
#include "promotion/CatalogueParser.h"

namespace {

constexpr std::int32_t kCountLimit = 100;

void checkMap(const pulp::CatalogueMap& map) {
  std::size_t entries = 0;
  for (const pulp::CatalogueMap::Entry& entry : map) {
    ++entries;
    // Keys are unique and trimmed, and each finds its own value.
    const std::string* found = map.find(entry.key);
    PULP_FUZZ_CHECK(found != nullptr && *found == entry.value);
    PULP_FUZZ_CHECK(pulp::trimCatalogueSpace(entry.key) == entry.key);
    PULP_FUZZ_CHECK(pulp::trimCatalogueSpace(entry.value) == entry.value);
    // Every value is read as a count somewhere; none may run a loop away.
    const std::int32_t lenient = pulp::lenientInt(entry.value);
    const std::optional<std::int32_t> strict = pulp::strictInt(entry.value);
    PULP_FUZZ_CHECK(strict ? *strict == lenient : lenient == 0);
    const std::int32_t clamped = pulp::clampCount(lenient, kCountLimit);
    PULP_FUZZ_CHECK(clamped >= 0 && clamped <= kCountLimit);
  }
  PULP_FUZZ_CHECK(entries == map.size());
  // A copy is independent and answers alike.
  const pulp::CatalogueMap copy = map;
  PULP_FUZZ_CHECK(copy.size() == map.size());
  for (const pulp::CatalogueMap::Entry& entry : map) PULP_FUZZ_CHECK(copy.at(entry.key) == entry.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pulp::CatalogueParseResult result = pulp::manipulateXMLString(text);
  PULP_FUZZ_CHECK(result.map.has_value() == result.error.empty());
  // The reason is one short line whatever the input.
  PULP_FUZZ_CHECK(result.error.find('\n') == std::string::npos && result.error.size() < 256);
  if (result.map) checkMap(*result.map);
  return 0;
}
