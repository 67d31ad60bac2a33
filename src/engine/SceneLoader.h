#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/SceneObject.h"

namespace pulp {

/// Builds scene objects from scene data (JSON). The objects are built outside the world: no component step
/// runs until the caller brings them in. On an error nothing is left behind and `error` holds one line naming
/// the file and the object path.
class SceneLoader {
 public:
  /// Reads and parses a scene file.
  static std::optional<nlohmann::json> readFile(const std::filesystem::path& file, std::string& error);
  /// Builds every object of `doc` (a scene document with "objects"), tagged with `sceneId`.
  static std::optional<std::vector<SceneObject>> build(const nlohmann::json& doc,
                                                       const std::string& fileLabel, int sceneId,
                                                       std::string& error);
};

}  // namespace pulp
