#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Scenes.h"

namespace pulp {

/// One scene of the build list: its name and its data file.
struct SceneEntry {
  std::string name;
  std::filesystem::path file;
};

/// Loads scenes from data files. Loads asked for during a frame take effect at its end: the old scene's
/// objects (all but the persistent ones) are destroyed, then the new scene's objects come into the world.
class SceneManager {
 public:
  explicit SceneManager(std::vector<SceneEntry> buildList);
  /// Reads the build list file: a JSON list of {"name": ..., "file": ...}, files relative to the list's
  /// folder.
  static std::optional<std::vector<SceneEntry>> readBuildList(const std::filesystem::path& file,
                                                              std::string& error);

  /// Loads a scene at once (start-up and tests). False, with one log line, when it cannot be loaded.
  bool loadNow(std::string_view name);
  void requestLoad(std::string_view name);
  void requestLoad(int buildIndex);
  SceneLoadPtr requestBackground(std::string_view name);
  /// Applies the loads asked for during this frame.
  void endOfFrame();

  const std::string& activeName() const { return activeName_; }
  int activeSceneId() const { return activeSceneId_; }
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  const SceneEntry* entry(std::string_view name) const;

 private:
  struct Background;
  struct Request {
    std::string name;
    std::shared_ptr<Background> background;
  };
  bool apply(const std::string& name);
  /// The parsed data of a scene file; each file is read once per manager (the play scene reloads every
  /// level).
  std::shared_ptr<const nlohmann::json> data(const std::filesystem::path& file, std::string& error);

  std::vector<SceneEntry> buildList_;
  std::vector<Request> requests_;
  std::string activeName_;
  int activeSceneId_ = 0;
  int nextSceneId_ = 1;
  std::map<std::filesystem::path, std::shared_ptr<const nlohmann::json>> cache_;
};

}  // namespace pulp
