#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/MemoryPreferenceStore.h"
#include "platform/Prefs.h"

namespace pulp::test {

/// A preference store in front of another that keeps every finished write in order. Each write is one
/// point where a killed process can have stopped: replaying the first n writes onto the start state gives
/// what the file holds after a kill there.
class WriteJournal final : public PreferenceStore {
 public:
  /// Forwards to `inner`, which the caller keeps alive.
  explicit WriteJournal(PreferenceStore& inner) : inner_(inner) {}

  bool hasKey(std::string_view key) const override { return inner_.hasKey(key); }
  std::int32_t getInt(std::string_view key) const override { return inner_.getInt(key); }
  void setInt(std::string_view key, std::int32_t value) override;
  float getFloat(std::string_view key) const override { return inner_.getFloat(key); }
  void setFloat(std::string_view key, float value) override;
  std::string getString(std::string_view key) const override { return inner_.getString(key); }
  void setString(std::string_view key, std::string_view value) override;
  void save() override { inner_.save(); }

  /// How many writes were made.
  std::size_t size() const { return writes_.size(); }
  /// The store as the first `count` writes left it, from an empty one.
  MemoryPreferenceStore replay(std::size_t count) const;
  /// Write `index` as one line ("Coins = 18").
  std::string describe(std::size_t index) const;

 private:
  PreferenceStore& inner_;
  std::vector<std::pair<std::string, PreferenceValue>> writes_;
};

}  // namespace pulp::test
