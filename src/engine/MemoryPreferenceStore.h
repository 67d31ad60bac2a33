#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/Prefs.h"

namespace pulp {

/// One stored value; the alternative held is the key's type.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;

/// A preference store kept only in memory: nothing outlives the process. Benchmarks and tools use it as it
/// is; the SQLite store keeps its values in one.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  bool hasKey(std::string_view key) const override { return find(key) != nullptr; }
  std::int32_t getInt(std::string_view key) const override;
  void setInt(std::string_view key, std::int32_t value) override;
  float getFloat(std::string_view key) const override;
  void setFloat(std::string_view key, float value) override;
  std::string getString(std::string_view key) const override;
  void setString(std::string_view key, std::string_view value) override;
  void save() override {}

  /// The key's value, or nullptr when absent. Valid until the next write.
  const PreferenceValue* find(std::string_view key) const;
  /// Stores a value of any type under the key.
  void put(std::string_view key, PreferenceValue value);
  /// Every key held, in no particular order.
  std::vector<std::string> keys() const;
  /// How many keys hold a value.
  std::size_t size() const { return values_.size(); }

 private:
  // Transparent hashing lets a string_view look a key up without building a std::string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, PreferenceValue, KeyHash, std::equal_to<>> values_;
};

}  // namespace pulp
