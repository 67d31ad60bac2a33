/*
 * Passes each write on to the inner store, then appends it to a list, from which any prefix can be
 * rebuilt as a separate in-memory store or printed.
 */
#include "faults/WriteJournal.h"

namespace pulp::test {

void WriteJournal::setInt(std::string_view key, std::int32_t value) {
  // The inner store goes first, so a write that throws there is not recorded.
  inner_.setInt(key, value);
  writes_.emplace_back(std::string(key), PreferenceValue(value));
}

void WriteJournal::setFloat(std::string_view key, float value) {
  inner_.setFloat(key, value);
  writes_.emplace_back(std::string(key), PreferenceValue(value));
}

void WriteJournal::setString(std::string_view key, std::string_view value) {
  inner_.setString(key, value);
  writes_.emplace_back(std::string(key), PreferenceValue(std::string(value)));
}

MemoryPreferenceStore WriteJournal::replay(std::size_t count) const {
  MemoryPreferenceStore store;
  // A count beyond the journal replays everything; 0 gives an empty store.
  for (std::size_t i = 0; i < count && i < writes_.size(); ++i)
    store.put(writes_[i].first, writes_[i].second);
  return store;
}

std::string WriteJournal::describe(std::size_t index) const {
  // at() throws std::out_of_range for an index past the last write.
  const auto& [key, value] = writes_.at(index);
  std::string text = key + " = ";
  if (const auto* number = std::get_if<std::int32_t>(&value)) return text + std::to_string(*number);
  if (const auto* real = std::get_if<float>(&value)) return text + std::to_string(*real);
  return text + "\"" + std::get<std::string>(value) + "\"";
}

}  // namespace pulp::test
