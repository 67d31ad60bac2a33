#pragma once
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "SceneAssetCheck.h"
#include "TweenNameProbe.h"
#include "engine/Engine.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/SceneLoader.h"
#include "engine/SceneManager.h"
#include "game/GameComponents.h"
#include "platform/Prefs.h"

namespace pulp::tools {

/// What check-scenes looks at.
struct SceneCheckOptions {
  std::filesystem::path assetDir;  ///< holds scenes/build.json, sprites/, sounds/, animations/
  std::filesystem::path soundDir;  ///< the built sounds, searched after assetDir/sounds
};

/// What check-scenes found: one line per fault, and how many scenes it looked at.
struct SceneCheckReport {
  std::vector<std::string> lines;
  int scenes = 0;
};

/// Loads every scene of the build list, each in a fresh engine with physics and a preference store kept in
/// memory, and runs one frame. Reports the lines the engine logs as errors meanwhile (the loader's refusal of
/// a type, field, operation or object path; an animator's bad controller or track) and what
/// SceneAssetCheck finds in the scene data. The engine's and the game's component types are registered first.
inline SceneCheckReport checkScenes(const SceneCheckOptions& options) {
  registerGameComponents();
  SceneCheckReport report;
  LogCapture log;
  const std::filesystem::path buildFile = options.assetDir / "scenes" / "build.json";
  std::string error;
  const auto buildList = SceneManager::readBuildList(buildFile, error);
  if (!buildList) {
    report.lines.push_back(error);
    return report;
  }
  if (buildList->empty()) {
    report.lines.push_back(buildFile.string() + ": no scenes in the build list");
    return report;
  }
  SceneAssetCheck assets({options.assetDir, options.soundDir});
  for (const SceneEntry& entry : *buildList) {
    const std::string label = entry.file.filename().string();
    std::vector<std::string> found;
    {
      MemoryPreferenceStore store;
      Prefs::use(&store);
      EngineConfig config;
      config.assetDir = options.assetDir;
      config.scenes = *buildList;
      config.physics = true;
      Engine engine(config);
      log.take();
      std::string readError;
      if (const auto doc = SceneLoader::readFile(entry.file, readError))
        assets.check(*doc, label, log, found);
      log.take();  // the asset check's own reading is not the scene's fault
      engine.loadSceneNow(entry.name);
      engine.step();
      for (std::string& line : log.take()) {
        if (TweenNameProbe::isNameComplaint(line)) continue;  // reported above with the object's path
        found.push_back(line.starts_with(label + ": ") ? std::move(line) : label + ": " + line);
      }
      assets.engineGone();
    }
    Prefs::use(nullptr);
    log.take();  // lines of the engine going away
    for (std::string& line : found) {
      if (std::find(report.lines.begin(), report.lines.end(), line) == report.lines.end()) {
        report.lines.push_back(std::move(line));
      }
    }
    ++report.scenes;
  }
  return report;
}

/// check-scenes as a command: the fault lines on `out`, a count on `err`; 1 when anything was reported.
inline int runCheckScenes(const SceneCheckOptions& options, std::ostream& out, std::ostream& err) {
  const SceneCheckReport report = checkScenes(options);
  for (const std::string& line : report.lines) out << line << '\n';
  out.flush();
  err << "check-scenes: " << report.scenes << " scene(s), " << report.lines.size() << " problem(s)\n";
  return report.lines.empty() ? 0 : 1;
}

}  // namespace pulp::tools
