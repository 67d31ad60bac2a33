#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "engine/Engine.h"

namespace pulp::test {

/// A temporary folder holding small scene files and a build list, for engines made in tests. The folder is
/// removed when the fixture goes.
class SceneFixture {
 public:
  SceneFixture();
  ~SceneFixture();
  /// Adds a scene (a JSON document as text) under `name`; scenes go into the build list in the order added.
  SceneFixture& scene(const std::string& name, const std::string& json);
  /// A config whose build list holds the scenes added so far; assets other than scenes come from assets/.
  EngineConfig config(std::uint64_t seed = 1) const;
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::vector<SceneEntry> scenes_;
};

/// A fresh, empty temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pulp::test
