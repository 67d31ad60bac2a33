#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneManager.h"

namespace pulp {

class AudioBackend;
class DesktopAdsNetwork;
class DesktopInstalledApps;
class DesktopUrlHandler;
class LocalPlayerServices;
class Engine;
class PreferenceStore;
class WebDownloads;

/// What the game is made with; every field carries its default.
struct GameOptions {
  /// The asset folder: scenes/, sprites/, animations/ (and sounds/ when the build put them there).
  std::filesystem::path assetDir = PULP_ASSET_DIR;
  /// Where the preference store keeps its file; empty: the user's data folder.
  std::filesystem::path dataDir;
  /// The sound clips; empty: found (assetDir/sounds, else the build's assets/sounds).
  std::filesystem::path soundDir;
  /// The scenes; empty: assetDir/scenes/build.json.
  std::vector<SceneEntry> scenes;
  /// Seed of the game's one random source.
  std::uint64_t seed = 1;
  /// No window: sound is silent (clips still last their length on the game clock).
  bool headless = false;
  /// Game time runs faster than the wall clock: sound is silent too.
  bool fast = false;
  /// Web pages the game opens go to the desktop's browser.
  bool openLinks = false;
  /// Screen size in pixels as the game sees it.
  int screenWidth = 540;
  int screenHeight = 960;
  /// Chance (0..1) that the desktop ads network fails a load and a show.
  double adsFailRate = 0;
  /// The main promotion catalogue; empty: the bundled demo catalogue (file://, offline).
  std::string promoUrl;
  /// Package names that count as installed (else the data folder's installed.txt).
  std::vector<std::string> installed;
};

/// The composition root: makes the game's services (preference store, downloads, audio, URL handler), the
/// engine wired to them, and registers the game's components. Used by the game binary, tests and tools.
/// One at a time per process (there is one engine). Owns everything it makes; the engine goes first.
class GameSetup {
 public:
  explicit GameSetup(GameOptions options);
  ~GameSetup();
  GameSetup(const GameSetup&) = delete;
  GameSetup& operator=(const GameSetup&) = delete;

  /// Loads the scene at build index 0. False (logged) when it cannot be loaded.
  bool start();

  Engine& engine() { return *engine_; }
  PreferenceStore& preferences() { return *preferences_; }
  WebDownloads& downloads() { return *downloads_; }
  AudioBackend& audio() { return *audio_; }
  DesktopUrlHandler& urls() { return *urls_; }
  DesktopAdsNetwork& ads() { return *ads_; }
  LocalPlayerServices& playerServices() { return *players_; }
  DesktopInstalledApps& installedApps() { return *installed_; }
  const GameOptions& options() const { return options_; }

  /// The folder the build writes generated assets to (sounds/, promo/): next to the folder of the running
  /// program, e.g. <build>/assets for <build>/src/pulp. Empty when there is none.
  static std::filesystem::path generatedAssetDir();
  /// The sound folder to use: `assetDir`/sounds when it holds clips, else the generated one, else
  /// `assetDir`/sounds anyway (every clip then fails to load with one line each).
  static std::filesystem::path findSoundDir(const std::filesystem::path& assetDir);

 private:
  GameOptions options_;
  std::unique_ptr<PreferenceStore> preferences_;
  std::unique_ptr<WebDownloads> downloads_;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<DesktopUrlHandler> urls_;
  std::unique_ptr<DesktopAdsNetwork> ads_;
  std::unique_ptr<LocalPlayerServices> players_;
  std::unique_ptr<DesktopInstalledApps> installed_;
  std::unique_ptr<Engine> engine_;  // last, so it is destroyed first: its objects still reach the services
};

}  // namespace pulp
