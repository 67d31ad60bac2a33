/*
 * Keeps preferences in one hash map whose values carry their type. The typed getters go through
 * find and read a value only when it holds the type asked for, so a missing key and a key of
 * another type both give zero or an empty string, without conversion. Setters replace the old
 * value and, if need be, its type.
 */
#include "engine/MemoryPreferenceStore.h"

#include <utility>

namespace pulp {

const PreferenceValue* MemoryPreferenceStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemoryPreferenceStore::put(std::string_view key, PreferenceValue value) {
  // Looking up first means a std::string is built for the key only when it is new.
  if (const auto it = values_.find(key); it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

std::vector<std::string> MemoryPreferenceStore::keys() const {
  std::vector<std::string> result;
  result.reserve(values_.size());
  for (const auto& [key, value] : values_) result.push_back(key);
  return result;
}

std::int32_t MemoryPreferenceStore::getInt(std::string_view key) const {
  const PreferenceValue* value = find(key);
  const auto* number = value ? std::get_if<std::int32_t>(value) : nullptr;
  return number ? *number : 0;
}

void MemoryPreferenceStore::setInt(std::string_view key, std::int32_t value) {
  put(key, value);
}

float MemoryPreferenceStore::getFloat(std::string_view key) const {
  const PreferenceValue* value = find(key);
  // No conversion from int: after setInt("a", 3), getFloat("a") gives 0.0f.
  const auto* number = value ? std::get_if<float>(value) : nullptr;
  return number ? *number : 0.0f;
}

void MemoryPreferenceStore::setFloat(std::string_view key, float value) {
  put(key, value);
}

std::string MemoryPreferenceStore::getString(std::string_view key) const {
  const PreferenceValue* value = find(key);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string();
}

void MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
  // Reuse the held string's buffer when the key already holds text: switch writes happen on every tap.
  if (const auto it = values_.find(key); it != values_.end()) {
    if (auto* text = std::get_if<std::string>(&it->second)) {
      text->assign(value);
    } else {
      // The key held a number until now; emplace switches the variant to text.
      it->second.emplace<std::string>(value);
    }
  } else {
    values_.emplace(std::string(key), std::string(value));
  }
}

}  // namespace pulp
