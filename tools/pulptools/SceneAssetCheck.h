#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TweenNameProbe.h"
#include "engine/AnimationData.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "platform/Tween.h"

namespace pulp::tools {

/// Where the files that scene data names live.
struct AssetFolders {
  std::filesystem::path assetDir;  ///< holds sprites/, sounds/, animations/
  std::filesystem::path soundDir;  ///< the built sounds, searched after assetDir/sounds
};

/// Checks what the scene loader takes on trust: that every sprite, sound clip and animation controller a
/// scene names is a file that exists (and, for controllers, loads), and that every tween's kind, ease and
/// loop type is a name the engine knows. It walks the scene data itself, so it reports even on a scene the
/// loader refuses. Run it inside a fresh engine, before the scene is loaded: the first reader of a bad
/// controller file is the one told why, and this check wants to be that reader.
class SceneAssetCheck {
 public:
  explicit SceneAssetCheck(AssetFolders folders) : folders_(std::move(folders)) {}

  /// Appends one line per fault in `doc` to `out`: "<fileLabel>: <object path>: <Type>.<field>: <what>".
  void check(const nlohmann::json& doc, const std::string& fileLabel, LogCapture& log,
             std::vector<std::string>& out) {
    file_ = fileLabel;
    log_ = &log;
    out_ = &out;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
    for (const nlohmann::json& o : doc["objects"]) object(o, "");
  }

  /// The engine the tween names were asked in is gone.
  void engineGone() { tweens_.engineGone(); }

 private:
  void object(const nlohmann::json& o, const std::string& parentPath) {
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) return;
    const std::string path =
        parentPath.empty() ? o["name"].get<std::string>() : parentPath + "/" + o["name"].get<std::string>();
    if (o.contains("components") && o["components"].is_array()) {
      for (const nlohmann::json& c : o["components"]) component(c, path);
    }
    if (o.contains("children") && o["children"].is_array()) {
      for (const nlohmann::json& child : o["children"]) object(child, path);
    }
  }

  void component(const nlohmann::json& c, const std::string& path) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return;
    const std::string typeName = c["type"].get<std::string>();
    const ComponentRegistry& registry = ComponentRegistry::instance();
    const TypeInfo* type = registry.find(typeName);
    if (!type) return;  // the loader reports it
    for (auto it = c.begin(); it != c.end(); ++it) {
      const FieldInfo* field = type->field(it.key());
      if (!field) continue;
      const std::string where = path + ": " + typeName + "." + it.key();
      const nlohmann::json& value = it.value();
      if (field->kind == FieldKind::Sprite && value.is_string()) {
        sprite(where, value.get<std::string>());
      } else if (field->kind == FieldKind::SpriteList && value.is_array()) {
        for (const nlohmann::json& item : value) {
          if (item.is_string()) sprite(where, item.get<std::string>());
        }
      }
    }
    const std::string clip = text(c, "clip");
    if (type == registry.find(typeid(AudioSource)) && !clip.empty()) {
      sound(path + ": " + typeName + ".clip", clip);
    }
    const std::string controller = text(c, "controller");
    if (type == registry.find(typeid(Animator)) && !controller.empty()) {
      animation(path + ": " + typeName + ".controller", controller);
    }
    if (type == registry.find(typeid(Tween))) {
      tweenName(c, path + ": " + typeName, "kind", TweenNameProbe::Name::Kind);
      tweenName(c, path + ": " + typeName, "ease", TweenNameProbe::Name::Ease);
      tweenName(c, path + ": " + typeName, "loopType", TweenNameProbe::Name::LoopType);
    }
  }

  static std::string text(const nlohmann::json& c, const char* key) {
    return c.contains(key) && c[key].is_string() ? c[key].get<std::string>() : std::string();
  }

  void report(const std::string& where, const std::string& what) {
    out_->push_back(file_ + ": " + where + ": " + what);
  }

  void sprite(const std::string& where, const std::string& asset) {
    if (asset.empty()) return;  // no picture is a choice, not a fault
    if (!isFile(folders_.assetDir / "sprites" / asset))
      report(where, "no file \"" + asset + "\" in sprites/");
  }

  void sound(const std::string& where, const std::string& clip) {
    if (isFile(folders_.assetDir / "sounds" / clip) || isFile(folders_.soundDir / clip)) return;
    report(where, "no file \"" + clip + "\" in sounds/ or " + folders_.soundDir.string());
  }

  void animation(const std::string& where, const std::string& controller) {
    for (const std::string& fault : controllerFaults(controller)) report(where, fault);
  }

  // What is wrong with a controller file, worked out once per process. Controllers are read once per
  // process and only the first reader hears why a bad one failed, so the reasons are kept for every later
  // animator that names the file; a missing file is read too, so the animator does not report it again.
  std::vector<std::string> controllerFaults(const std::string& controller) const {
    static std::map<std::string, std::vector<std::string>> known;
    const std::filesystem::path file = folders_.assetDir / "animations" / controller;
    auto found = known.find(file.string());
    if (found != known.end()) return found->second;
    std::vector<std::string> faults;
    std::string error;
    const bool exists = isFile(file);
    const auto data = loadAnimationController(file, error);
    if (!exists) {
      faults.push_back("no file \"" + controller + "\" in animations/");
    } else if (!data) {
      faults.push_back(error.empty() ? file.string() + ": does not load (its reason was logged before)"
                                     : error);
    } else {
      for (const AnimationClip& clip : data->clips) {
        for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
          for (const Sprite& frame : clip.tracks[k].sprites) {
            const std::string& asset = frame.assetPath();
            if (asset.empty() || isFile(folders_.assetDir / "sprites" / asset)) continue;
            faults.push_back(data->file + ": clips." + clip.name + ".tracks[" + std::to_string(k) +
                             "]: no file \"" + asset + "\" in sprites/");
          }
        }
      }
    }
    known.emplace(file.string(), faults);
    return faults;
  }

  void tweenName(const nlohmann::json& c, const std::string& where, const char* key,
                 TweenNameProbe::Name name) {
    if (!c.contains(key) || !c[key].is_string()) return;
    const std::string problem = tweens_.problem(name, c[key].get<std::string>(), *log_);
    if (!problem.empty()) report(where + "." + key, problem);
  }

  static bool isFile(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored);
  }

  AssetFolders folders_;
  TweenNameProbe tweens_;
  std::string file_;
  LogCapture* log_ = nullptr;
  std::vector<std::string>* out_ = nullptr;
};

}  // namespace pulp::tools
