#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pulp {

/// A downloaded promotion catalogue: unique text keys to text values, kept in document order.
/// Values stay text; each reader parses the counts it needs. Copies are independent.
class CatalogueMap {
 public:
  /// One key/value pair, as it stood in the document.
  struct Entry {
    std::string key;
    std::string value;
  };
  using const_iterator = std::vector<Entry>::const_iterator;

  /// Adds a pair at the end of the document order. A key that is already present is refused: the call
  /// returns false and the map keeps its first value.
  bool insert(std::string_view key, std::string_view value);

  /// The value stored under `key`, or nullptr. The pointer lives until the map changes or is destroyed.
  const std::string* find(std::string_view key) const;
  /// The value stored under `key`, or nothing. The view lives as long as the pointer of `find`.
  std::optional<std::string_view> at(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  /// Makes room for `count` pairs so that filling the map does not re-index it on the way.
  void reserve(std::size_t count);

  /// Iteration walks the pairs in document order.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  // Open addressing over positions in `entries_`, so a copied map needs no re-indexing: a slot holds a
  // position plus one, 0 marks a free slot. The table is a power of two and at most half full.
  static constexpr std::uint32_t kFree = 0;

  std::size_t slotOf(std::string_view key, std::size_t hash) const;
  void rebuildIndex(std::size_t slotCount);

  std::vector<Entry> entries_;
  std::vector<std::size_t> hashes_;  // parallel to entries_, so growing never hashes a key twice
  std::vector<std::uint32_t> slots_;
};

}  // namespace pulp
