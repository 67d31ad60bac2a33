#include "ads/AdManager.h"

#include "gameplay/Coins.h"
#include "gameplay/PrefKeys.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"

namespace pulp {
namespace {

constexpr int kMusicChild = 0;
constexpr int kSoundChild = 1;
constexpr int kMainMenuBuildIndex = 1;
constexpr double kSplashWaitSeconds = 1.0;
constexpr std::int32_t kRewardCoins = 5;

// Answers for the live manager while there is none, so a caller that runs too early (or after the manager
// is gone) gets one log line instead of a crash.
AdManager& standInManager() {
  static AdManager manager;
  return manager;
}

AudioSource* audioOfChild(SceneObject manager, int index) {
  SceneObject child = manager.child(index);
  auto* source = child ? child.get<AudioSource>() : nullptr;
  if (!source) {
    Log::error("talvo-script: no audio source on child " + std::to_string(index) + " of \"" + manager.name() +
               "\"");
  }
  return source;
}

}  // namespace

AdManager* AdManagerRef::operator->() const {
  AdManager* live = get();
  return live ? live : &standInManager();
}

AdManagerRef& AdManagerRef::operator=(AdManager* manager) {
  ref_ = ComponentRef<AdManager>(manager);
  return *this;
}

bool AdManager::standIn(const char* operation) const {
  if (object()) return false;
  Log::line(std::string("talvo-script: no live ad manager, ") + operation + " ignored");
  return true;
}

void AdManager::onEnable() {
  // A manager that is enabled again must not hold its handlers twice.
  subscriptions_.clear();
  // A second manager is destroyed by its start-up step; until then it must not hear the events either, or a
  // reward raised in between would be paid twice.
  if (AdManager* live = Instance.get(); live && live != this) return;
  subscribeEvents();
}

void AdManager::onDisable() {
  subscriptions_.clear();
}

void AdManager::onDestroy() {
  subscriptions_.clear();
}

void AdManager::onStart() {
  if (AdManager* live = Instance.get(); live && live != this) {
    // A second manager from a later scene: it goes with its audio children and hears no event meanwhile
    // (its object is only freed at the end of the frame).
    subscriptions_.clear();
    object().destroy();
    return;
  }
  Instance = this;
  object().markPersistent();
  const std::string appKey = AndroidAppKey;
  AdsSdk* sdk = Ads::sdk();
  sdk->validateIntegration();
  sdk->init(appKey);
  LoadADs();
  startTask(MoveForward());
}

Task AdManager::MoveForward() {
  // The test is on "Sound" alone: a store that has it keeps whatever the other two switches hold.
  if (!Prefs::hasKey(PrefKeys::Sound.name)) {
    Prefs::setString(PrefKeys::Sound.name, PrefKeys::Sound.created);
    Prefs::setString(PrefKeys::Music.name, PrefKeys::Music.created);
    Prefs::setString(PrefKeys::Vibration.name, PrefKeys::Vibration.created);
  }
  co_await waitSeconds(kSplashWaitSeconds);
  if (PrefKeys::isOn(Prefs::getString(PrefKeys::Music.name))) {
    if (AudioSource* music = audioOfChild(object(), kMusicChild)) {
      music->setEnabled(true);
      music->play();
    }
  }
  Scenes::load(kMainMenuBuildIndex);
}

void AdManager::LoadADs() {
  if (standIn("LoadADs")) return;
  AdsSdk* sdk = Ads::sdk();
  sdk->loadInterstitial();
  sdk->loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom);
}

void AdManager::ShowInterstitial() {
  if (standIn("ShowInterstitial")) return;
  AdsSdk* sdk = Ads::sdk();
  if (sdk->isInterstitialReady()) {
    sdk->showInterstitial();
  } else {
    sdk->loadInterstitial();
  }
}

void AdManager::PlaySound() {
  if (standIn("PlaySound")) return;
  if (!PrefKeys::isOn(Prefs::getString(PrefKeys::Sound.name))) return;
  if (AudioSource* click = audioOfChild(object(), kSoundChild)) click->play();
}

bool AdManager::IsRewardAvailable() {
  if (standIn("IsRewardAvailable")) return false;
  return Ads::sdk()->isRewardedVideoAvailable();
}

void AdManager::ShowRewardedAD() {
  if (standIn("ShowRewardedAD")) return;
  Ads::sdk()->showRewardedVideo();
}

void AdManager::HideBanner() {
  if (standIn("HideBanner")) return;
  Ads::sdk()->hideBanner();
}

void AdManager::DisplayBanner() {
  if (standIn("DisplayBanner")) return;
  Ads::sdk()->displayBanner();
}

void AdManager::RewardUser() {
  if (standIn("RewardUser")) return;
  addCoins(kRewardCoins);
}

void AdManager::onApplicationPause(bool paused) {
  Log::line(std::string("talvo-script: OnApplicationPause = ") + (paused ? "True" : "False"));
  Ads::sdk()->onApplicationPause(paused);
}

void AdManager::describe(TypeBuilder<AdManager>& type) {
  type.field("AndroidAppKey", &AdManager::AndroidAppKey)
      .field("iOSAppKey", &AdManager::iOSAppKey)
      .op("LoadADs", &AdManager::LoadADs)
      .op("ShowInterstitial", &AdManager::ShowInterstitial)
      .op("IsRewardAvailable", &AdManager::IsRewardAvailable)
      .op("ShowRewardedAD", &AdManager::ShowRewardedAD)
      .op("HideBanner", &AdManager::HideBanner)
      .op("DisplayBanner", &AdManager::DisplayBanner)
      .op("RewardUser", &AdManager::RewardUser);
}

}  // namespace pulp
