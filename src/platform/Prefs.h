#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pulp {

/// A flat key-value store that outlives the process; reads come from memory. Keys are case-sensitive; a key
/// holds one value of one type (32-bit integer, float or string), and writing another type replaces it. Used
/// from the main thread only.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  /// Whether the key holds a value of any type.
  virtual bool hasKey(std::string_view key) const = 0;
  /// The key's integer; 0 when the key is absent or holds another type.
  virtual std::int32_t getInt(std::string_view key) const = 0;
  /// Stores an integer under the key, replacing whatever it held.
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  /// The key's float; 0 when the key is absent or holds another type.
  virtual float getFloat(std::string_view key) const = 0;
  /// Stores a float under the key, replacing whatever it held.
  virtual void setFloat(std::string_view key, float value) = 0;
  /// A copy of the key's string; "" when the key is absent or holds another type.
  virtual std::string getString(std::string_view key) const = 0;
  /// Stores a copy of the string under the key, replacing whatever it held.
  virtual void setString(std::string_view key, std::string_view value) = 0;
  /// Every write is already durable when it returns; kept for callers that ask for a save.
  virtual void save() = 0;
};

/// Forwards to the store in use, which the engine sets at start-up. Until then (or after use(nullptr)) a
/// store kept only in memory answers, so a call never finds no store.
namespace Prefs {
/// Makes `store` the one in use. Not owned: the caller keeps it alive until it sets another (or nullptr).
void use(PreferenceStore* store);
/// The store in use; never null. Valid until the next use().
PreferenceStore* current();
/// PreferenceStore::hasKey on the store in use.
bool hasKey(std::string_view key);
/// PreferenceStore::getInt on the store in use (0 when absent).
std::int32_t getInt(std::string_view key);
/// PreferenceStore::setInt on the store in use.
void setInt(std::string_view key, std::int32_t value);
/// PreferenceStore::getFloat on the store in use (0 when absent).
float getFloat(std::string_view key);
/// PreferenceStore::setFloat on the store in use.
void setFloat(std::string_view key, float value);
/// PreferenceStore::getString on the store in use ("" when absent).
std::string getString(std::string_view key);
/// PreferenceStore::setString on the store in use.
void setString(std::string_view key, std::string_view value);
/// PreferenceStore::save on the store in use.
void save();
}  // namespace Prefs

}  // namespace pulp
