#pragma once
// Shared pieces of the promotion tests: a world with a local HTTP server, a download queue, an installed-app
// list and clean class-wide state; catalogue text builders; log and URL capture.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AppControllerAds.h"
#include "devices/DesktopInstalledApps.h"
#include "engine/Engine.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/WebDownloads.h"
#include "game/GameComponents.h"
#include "gameplay/GameManager.h"
#include "platform/InstalledApps.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/UrlHandler.h"
#include "promotion/CrossPromotion.h"
#include "promotion/GetSplashLink.h"
#include "support/LocalHttpServer.h"
#include "support/SceneFixture.h"
#include "support/TestImages.h"

namespace pulp::test {

/// Every log line written while it lives, kept off stderr.
class PromoLog {
 public:
  PromoLog() {
    Log::setEcho(false);
    Log::setSink([this](std::string_view text, bool isError) {
      lines.emplace_back(text);
      if (isError) errors.emplace_back(text);
    });
  }
  ~PromoLog() {
    Log::setSink({});
    Log::setEcho(true);
  }
  PromoLog(const PromoLog&) = delete;
  PromoLog& operator=(const PromoLog&) = delete;

  /// Lines equal to `text`.
  int exactly(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines) n += line == text ? 1 : 0;
    return n;
  }
  /// Lines that hold `part`.
  int holding(std::string_view part) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  void clear() {
    lines.clear();
    errors.clear();
  }

  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

/// Keeps every address the game opens.
class OpenedUrls : public UrlHandler {
 public:
  bool open(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

/// Catalogue text from key/value pairs, as the catalogue servers write it. `integers` lists the keys whose
/// value is an integer element.
inline std::string catalogue(const std::vector<std::pair<std::string, std::string>>& entries,
                             const std::vector<std::string>& integers = {}) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : entries) {
    bool integer = false;
    for (const auto& k : integers) integer = integer || k == key;
    const std::string tag = integer ? "integer" : "string";
    text += "\t<key>" + key + "</key>\n\t<" + tag + ">" + value + "</" + tag + ">\n";
  }
  return text + "</dict>\n</plist>\n";
}

/// A preview game of a catalogue: its package and its frame addresses.
struct PreviewGame {
  std::string package;
  std::vector<std::string> frames;
};

/// The entries of a preview catalogue listing `games`.
inline std::vector<std::pair<std::string, std::string>> previewEntries(
    const std::vector<PreviewGame>& games) {
  std::vector<std::pair<std::string, std::string>> entries{{"NumberOfGames", std::to_string(games.size())}};
  for (std::size_t n = 0; n < games.size(); ++n) {
    const std::string game = "Game" + std::to_string(n);
    entries.emplace_back(game, games[n].package);
    entries.emplace_back("NumberOfImages" + std::to_string(n), std::to_string(games[n].frames.size()));
    for (std::size_t k = 0; k < games[n].frames.size(); ++k) {
      entries.emplace_back(game + "Image" + std::to_string(k), games[n].frames[k]);
    }
  }
  return entries;
}

/// Resets every class-wide member the promotion touches, now and when it goes.
struct CleanPromotionState {
  CleanPromotionState() { reset(); }
  ~CleanPromotionState() { reset(); }
  static void reset() {
    GameManager::resetForTests();
    GetSplashLink::resetForTests();
    CrossPromotion::resetForTests();
    AppControllerAds::resetForTests();
  }
};

/// A local server, a download queue, an installed-app list, a memory preference store and a URL recorder,
/// in the order they must be made and undone. Make an engine with `start()`.
class PromoWorld {
 public:
  PromoWorld() {
    registerGameComponents();
    InstalledApps::use(&installed);
    Prefs::use(&store);
  }
  ~PromoWorld() {
    engine.reset();
    InstalledApps::use(nullptr);
    Prefs::use(nullptr);
  }
  PromoWorld(const PromoWorld&) = delete;
  PromoWorld& operator=(const PromoWorld&) = delete;

  /// Starts an engine on the scenes added so far (the first is loaded), with the given screen size.
  Engine& start(int width = 540, int height = 960) {
    EngineConfig config = scenes.config();
    config.screenWidth = width;
    config.screenHeight = height;
    config.physics = false;
    engine = std::make_unique<Engine>(config);
    engine->setDownloads(&downloads);
    engine->setUrlHandler(&urls);
    engine->start();
    return *engine;
  }

  /// Steps the engine until `done` holds, giving real sockets time between frames. False when it never did
  /// within `maxSteps` frames.
  bool stepUntil(const std::function<bool()>& done, int maxSteps = 3000) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      engine->step();
      downloads.waitForActivity(5);
    }
    return done();
  }
  /// Steps the engine for `seconds` of game time, letting downloads finish on the way.
  void stepFor(double seconds) {
    const auto frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      engine->step();
      downloads.waitForActivity(1);
    }
  }

  CleanPromotionState clean;
  PromoLog log;
  LocalHttpServer server;  // before the queue, so the queue closes its connections first
  WebDownloads downloads;
  DesktopInstalledApps installed;
  MemoryPreferenceStore store;
  OpenedUrls urls;
  SceneFixture scenes;
  std::unique_ptr<Engine> engine;
};

/// Scene text of a splash-like scene whose loader reads `mainUrl`, with extra loader fields (JSON members
/// without braces, e.g. "\"catalogueTimeoutMs\": 300") and extra objects appended.
inline std::string loaderScene(const std::string& mainUrl, const std::string& loaderFields = "",
                               const std::string& moreObjects = "") {
  std::string fields = "\"type\": \"GetSplashLink\", \"mainPlistUrl\": \"" + mainUrl + "\"";
  if (!loaderFields.empty()) fields += ", " + loaderFields;
  std::string text = "{\"objects\": [{\"name\": \"Loader\", \"components\": [{" + fields + "}]}";
  if (!moreObjects.empty()) text += ", " + moreObjects;
  return text + "]}";
}

inline GetSplashLink& loader() {
  return *GetSplashLink::getSplashLink.get();
}

}  // namespace pulp::test
