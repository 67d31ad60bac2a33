/*
 * Keeps pairs in a vector in insertion order and finds them through a separate hash index with
 * linear probing. Inserting and looking up share one probe, slotOf, which needs a table with a
 * free slot. Growing rebuilds only the index, from the stored hashes.
 */
#include "promotion/CatalogueMap.h"

#include <functional>

namespace pulp {

namespace {
constexpr std::size_t kMinSlots = 16;

std::size_t hashOf(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

// Doubles from 16 until at least half the slots stay free: 8 entries give 16 slots, 9 give 32.
std::size_t slotCountFor(std::size_t entryCount) {
  std::size_t slots = kMinSlots;
  while (slots < entryCount * 2) slots *= 2;
  return slots;
}
}  // namespace

// Stops at the key or at the free slot where it belongs; in a full table a missing key would loop
// forever.
std::size_t CatalogueMap::slotOf(std::string_view key, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == kFree) return slot;
    const std::size_t position = held - 1;
    if (hashes_[position] == hash && entries_[position].key == key) return slot;
  }
}

void CatalogueMap::rebuildIndex(std::size_t slotCount) {
  slots_.assign(slotCount, kFree);
  const std::size_t mask = slotCount - 1;
  for (std::size_t position = 0; position < entries_.size(); ++position) {
    std::size_t slot = hashes_[position] & mask;
    while (slots_[slot] != kFree) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(position + 1);
  }
}

void CatalogueMap::reserve(std::size_t count) {
  entries_.reserve(count);
  hashes_.reserve(count);
  const std::size_t wanted = slotCountFor(count);
  if (wanted > slots_.size()) rebuildIndex(wanted);
}

bool CatalogueMap::insert(std::string_view key, std::string_view value) {
  // Growing comes before the probe, since a rebuild moves slots and a new map has no table yet.
  if ((entries_.size() + 1) * 2 > slots_.size()) rebuildIndex(slotCountFor(entries_.size() + 1));
  const std::size_t hash = hashOf(key);
  const std::size_t slot = slotOf(key, hash);
  if (slots_[slot] != kFree) return false;
  entries_.push_back(Entry{std::string(key), std::string(value)});
  hashes_.push_back(hash);
  // The size after the push is the new position plus one.
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
  return true;
}

const std::string* CatalogueMap::find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const std::uint32_t held = slots_[slotOf(key, hashOf(key))];
  return held == kFree ? nullptr : &entries_[held - 1].value;
}

std::optional<std::string_view> CatalogueMap::at(std::string_view key) const {
  const std::string* value = find(key);
  if (value == nullptr) return std::nullopt;
  return std::string_view(*value);
}

}  // namespace pulp
