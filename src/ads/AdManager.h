#pragma once
#include <string>

#include "platform/AdsSdk.h"
#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace pulp {

class AdManager;

/// The class-wide reference to the live ad manager. It reads empty until the first manager has run its
/// start-up step and again once that manager's object is gone. Calling through it never crashes: with no
/// live manager, `->` reaches a stand-in whose operations write one log line and do nothing.
class AdManagerRef {
 public:
  /// The live manager, or nullptr.
  AdManager* get() const { return ref_.get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// The live manager, or the stand-in when there is none; never null.
  AdManager* operator->() const;
  /// Makes `manager` the live one (nullptr: none).
  AdManagerRef& operator=(AdManager* manager);
  /// The live manager's scene object, or an empty handle.
  SceneObject object() const { return ref_.object(); }

 private:
  ComponentRef<AdManager> ref_;
};

/// The one component through which the game reaches the ads SDK: it initialises the SDK, loads an
/// interstitial and the bottom banner, writes the audio defaults on a fresh install, starts the music and
/// moves on to the main menu; later it plays the click sound, shows ads, pays rewards and logs every SDK
/// event. It lives on a persistent object of the splash scene whose child 0 ("MusicController") and child 1
/// ("SoundController") carry the audio sources.
class AdManager : public Component {
 public:
  /// The live manager (see AdManagerRef).
  static inline AdManagerRef Instance;

  /// App key passed to the ads SDK at initialisation (set in the scene).
  std::string AndroidAppKey;
  /// App key for the other mobile platform; not read here.
  std::string iOSAppKey;

  /// Requests an interstitial, then a standard banner at the bottom of the screen.
  void LoadADs();
  /// Shows a loaded interstitial; with none ready, requests one and shows nothing.
  void ShowInterstitial();
  /// Plays the click sound (child 1) when "Sound" holds exactly "ON".
  void PlaySound();
  /// Whether the ads SDK can show a rewarded video now (asked on every call, never cached).
  bool IsRewardAvailable();
  /// Asks the ads SDK to play a rewarded video; the SDK reports a failure when none is available.
  void ShowRewardedAD();
  /// Hides the banner.
  void HideBanner();
  /// Shows the hidden banner again.
  void DisplayBanner();
  /// Adds 5 to "Coins", whatever the SDK's reward record says.
  void RewardUser();

  void onEnable() override;
  void onStart() override;
  void onDisable() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

  // The handlers of the SDK's events: each writes one log line; the reward handler also pays.
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const AdsRewardPlacement& placement);
  void RewardedVideoAdShowFailedEvent(const AdsError& error);
  void RewardedVideoAdClickedEvent(const AdsRewardPlacement& placement);
  void RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId);
  void RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId);
  void RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instanceId);
  void RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId);
  void RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId, const AdsError& error);
  void RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId);
  void RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const AdsError& error);
  void OfferwallClosedEvent();
  void OfferwallOpenedEvent();
  void OfferwallShowFailedEvent(const AdsError& error);
  void OfferwallAdCreditedEvent(const AdsCredits& credits);
  void GetOfferwallCreditsFailedEvent(const AdsError& error);
  void OfferwallAvailableEvent(bool available);
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const AdsError& error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(const AdsError& error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  void InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId);
  void InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const AdsError& error);
  void InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId, const AdsError& error);
  void InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId);
  void InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId);
  void InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId);
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(const AdsError& error);
  void BannerAdClickedEvent();
  void BannerAdScreenPresentedEvent();
  void BannerAdScreenDismissedEvent();
  void BannerAdLeftApplicationEvent();

  static void describe(TypeBuilder<AdManager>& type);

 private:
  friend class AdManagerRef;
  // The start-up task: audio defaults on a fresh install, a one-second wait, the music, the main menu.
  Task MoveForward();
  // Subscribes every event handler above, bound to this manager, in the order of the events.
  void subscribeEvents();
  // True (after one log line) when this is the stand-in that answers for a missing live manager.
  bool standIn(const char* operation) const;

  AdsSubscriptions subscriptions_;
};

}  // namespace pulp
