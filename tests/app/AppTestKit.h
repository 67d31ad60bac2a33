#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MemoryPreferenceStore.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/UrlHandler.h"

namespace pulp::test {

/// Collects every log line written while it lives, and keeps them off stderr.
class LogCapture {
 public:
  struct Line {
    std::string text;
    bool isError;
  };
  LogCapture() {
    Log::setEcho(false);
    Log::setSink([this](std::string_view text, bool isError) {
      lines.push_back({std::string(text), isError});
    });
  }
  ~LogCapture() {
    Log::setSink({});
    Log::setEcho(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
  }
  /// Lines that hold `part` anywhere.
  int count(std::string_view part) const {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const Line& l) { return l.text.find(part) != std::string::npos; }));
  }
  int errors() const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.isError; }));
  }
  void clear() { lines.clear(); }

  std::vector<Line> lines;
};

/// A URL handler that keeps every address it is asked to open.
class RecordingUrls : public UrlHandler {
 public:
  bool open(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

/// A memory preference store that also writes down every write and save, in order ("int Coins=10",
/// "string Sound=ON", "save").
class RecordingStore : public PreferenceStore {
 public:
  bool hasKey(std::string_view key) const override { return values.hasKey(key); }
  std::int32_t getInt(std::string_view key) const override { return values.getInt(key); }
  void setInt(std::string_view key, std::int32_t value) override {
    writes.push_back("int " + std::string(key) + "=" + std::to_string(value));
    values.setInt(key, value);
  }
  float getFloat(std::string_view key) const override { return values.getFloat(key); }
  void setFloat(std::string_view key, float value) override {
    writes.push_back("float " + std::string(key) + "=" + std::to_string(value));
    values.setFloat(key, value);
  }
  std::string getString(std::string_view key) const override { return values.getString(key); }
  void setString(std::string_view key, std::string_view value) override {
    writes.push_back("string " + std::string(key) + "=" + std::string(value));
    values.setString(key, value);
  }
  void save() override { writes.push_back("save"); }

  /// The writes of keys whose name is in `keys`, in order (other subsystems write their own keys too).
  std::vector<std::string> writesOf(const std::vector<std::string>& keys) const {
    std::vector<std::string> out;
    for (const auto& w : writes) {
      for (const auto& k : keys) {
        if (w == "save" || w.find(" " + k + "=") != std::string::npos) {
          out.push_back(w);
          break;
        }
      }
    }
    return out;
  }

  MemoryPreferenceStore values;
  std::vector<std::string> writes;
};

/// Uses `store` as the preference store while it lives.
class UseStore {
 public:
  explicit UseStore(PreferenceStore& store) { Prefs::use(&store); }
  ~UseStore() { Prefs::use(nullptr); }
  UseStore(const UseStore&) = delete;
  UseStore& operator=(const UseStore&) = delete;
};

}  // namespace pulp::test
