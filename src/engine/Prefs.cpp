/*
 * Passes each preference read and write to one process-wide store: the one set through use, or an
 * in-memory fallback while none is set.
 */
#include "platform/Prefs.h"

#include "engine/MemoryPreferenceStore.h"

namespace pulp::Prefs {
namespace {
// Answers before the engine has set its store, so early callers and small tools need no set-up.
PreferenceStore& fallback() {
  static MemoryPreferenceStore store;
  return store;
}
PreferenceStore*& inUse() {
  static PreferenceStore* store = nullptr;
  return store;
}
}  // namespace

// Keeps the bare pointer without taking ownership, so the store must outlive its use here. Null
// switches back to the same fallback instance as before.
void use(PreferenceStore* store) {
  inUse() = store;
}
PreferenceStore* current() {
  return inUse() ? inUse() : &fallback();
}

bool hasKey(std::string_view key) {
  return current()->hasKey(key);
}
std::int32_t getInt(std::string_view key) {
  return current()->getInt(key);
}
void setInt(std::string_view key, std::int32_t value) {
  current()->setInt(key, value);
}
float getFloat(std::string_view key) {
  return current()->getFloat(key);
}
void setFloat(std::string_view key, float value) {
  current()->setFloat(key, value);
}
std::string getString(std::string_view key) {
  return current()->getString(key);
}
void setString(std::string_view key, std::string_view value) {
  current()->setString(key, value);
}
void save() {
  current()->save();
}
}  // namespace pulp::Prefs
