#include "game/GameSetup.h"

#include <system_error>

#include "app/AppControllerAds.h"
#include "devices/DesktopAdsNetwork.h"
#include "devices/DesktopInstalledApps.h"
#include "devices/DesktopUrlHandler.h"
#include "devices/LocalPlayerServices.h"
#include "engine/Engine.h"
#include "engine/SilentAudio.h"
#include "engine/SqlitePreferenceStore.h"
#include "engine/WebDownloads.h"
#include "frontend/MixerAudio.h"
#include "game/GameComponents.h"
#include "gameplay/GameManager.h"
#include "platform/AdsSdk.h"
#include "platform/InstalledApps.h"
#include "platform/Log.h"
#include "platform/PlayerServices.h"
#include "platform/Prefs.h"
#include "promotion/CrossPromotion.h"
#include "promotion/GetSplashLink.h"

namespace pulp {
namespace {
bool holdsClips(const std::filesystem::path& dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".wav") return true;
  }
  return false;
}
}  // namespace

std::filesystem::path GameSetup::generatedAssetDir() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const auto& candidate :
       {program.parent_path().parent_path() / "assets", program.parent_path() / "assets"}) {
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  }
  return {};
}

std::filesystem::path GameSetup::findSoundDir(const std::filesystem::path& assetDir) {
  if (holdsClips(assetDir / "sounds")) return assetDir / "sounds";
  if (const auto generated = generatedAssetDir(); !generated.empty() && holdsClips(generated / "sounds")) {
    return generated / "sounds";
  }
  Log::error("no sound clips found in " + (assetDir / "sounds").string() + " or the build's assets/sounds");
  return assetDir / "sounds";
}

GameSetup::GameSetup(GameOptions options) : options_(std::move(options)) {
  // A setup is one launch of the game: what the game keeps for a whole run starts afresh, so that tests,
  // benchmarks and tools can play several games in one process and each plays as a new launch would.
  GameManager::resetForTests();
  CrossPromotion::resetForTests();
  GetSplashLink::resetForTests();
  AppControllerAds::resetForTests();
  const auto dataDir = options_.dataDir.empty() ? SqlitePreferenceStore::defaultDataDir() : options_.dataDir;
  preferences_ = SqlitePreferenceStore::open(dataDir);
  Prefs::use(preferences_.get());
  downloads_ = std::make_unique<WebDownloads>();

  const auto soundDir = options_.soundDir.empty() ? findSoundDir(options_.assetDir) : options_.soundDir;
  // Without a window, or with game time outrunning the wall clock, a real device would only get in the way.
  if (options_.headless || options_.fast) {
    audio_ = std::make_unique<SilentAudio>(soundDir);
  } else {
    audio_ = MixerAudio::open(soundDir);
  }
  urls_ = std::make_unique<DesktopUrlHandler>(options_.openLinks);

  registerGameComponents();
  EngineConfig config;
  config.assetDir = options_.assetDir;
  config.scenes = options_.scenes;
  config.seed = options_.seed;
  config.screenWidth = options_.screenWidth;
  config.screenHeight = options_.screenHeight;
  engine_ = std::make_unique<Engine>(std::move(config));
  engine_->setAudio(audio_.get());
  engine_->setUrlHandler(urls_.get());
  engine_->setDownloads(downloads_.get());

  ads_ = makeDesktopAdsNetwork({.seed = options_.seed,
                                .loadFailureRate = options_.adsFailRate,
                                .showFailureRate = options_.adsFailRate});
  Ads::use(ads_.get());
  players_ = makeLocalPlayerServices({.dataDir = dataDir});
  PlayerServices::use(players_.get());
  installed_ =
      std::make_unique<DesktopInstalledApps>(DesktopInstalledApps::configured(options_.installed, dataDir));
  InstalledApps::use(installed_.get());

  // The promotion catalogue: the bundled demo one (its frames are made by the build), or the one asked for.
  if (!options_.promoUrl.empty()) {
    GetSplashLink::setDefaultCatalogue(options_.promoUrl, "");
  } else if (const auto generated = generatedAssetDir(); !generated.empty()) {
    const auto folder = generated / "promo";
    GetSplashLink::setDefaultCatalogue("file://" + (folder / "main.xml").string(), folder.string());
  }
}

GameSetup::~GameSetup() {
  engine_.reset();
  InstalledApps::use(nullptr);
  PlayerServices::use(nullptr);
  Ads::use(nullptr);
  Prefs::use(nullptr);
}

bool GameSetup::start() {
  return engine_->start();
}

}  // namespace pulp
