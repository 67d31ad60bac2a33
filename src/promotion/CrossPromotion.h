#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"
#include "platform/Task.h"
#include "promotion/CatalogueSource.h"

namespace pulp {

/// The maker's own promotion interstitial and banner, run from the promotion lists. It lives on a persistent
/// object whose child 1 is the banner slot and child 2 the interstitial panel, each with an image; child 0 is
/// not touched. While the interstitial is on screen every audio source is silent, and the back key cancels
/// it half a second later. The class also holds the six promotion lists (parallel pairs: entry i of an image
/// list belongs to entry i of its package list) and the installed-app probe.
class CrossPromotion : public Component {
 public:
  /// Seconds from a back-key press to the cancel it causes.
  static constexpr double kBackCancelSeconds = 0.5;
  /// Banner refresh time used when the stored one is not a number, and the range a stored one is held in.
  static constexpr std::int32_t kDefaultBannerSeconds = 30;
  static constexpr std::int32_t kMinBannerSeconds = 1;
  static constexpr std::int32_t kMaxBannerSeconds = 3600;

  // The promotion lists and their totals.
  static inline std::vector<std::string> interstitialPackages;
  static inline std::vector<Sprite> interstitalLinks;
  static inline std::int32_t totalInterstitialLinks = 0;
  static inline std::vector<std::string> bannerPackages;
  /// Addresses of the banner images; each is downloaded when its turn comes.
  static inline std::vector<std::string> bannerLinks;
  static inline std::int32_t totalBannerLinks = 0;
  static inline std::vector<std::string> moreGamePackages;
  static inline std::vector<Sprite> moreGameLinks;
  /// Games the more-games list announced.
  static inline std::int32_t totalMoreGamesLinks = 0;
  /// The catalogue the banner addresses came from (it decides what they may reach).
  static inline CatalogueSource bannerSource;

  // The interstitial and banner state.
  /// The component that started last; empty until then.
  static inline ComponentRef<CrossPromotion> cp;
  static inline std::int32_t linkNumber = 0;
  static inline Sprite LoadedInst;
  static inline bool InterstitialShowed = false;
  static inline std::int32_t bannerlinkNumber = -1;
  static inline std::int32_t bannerShownID = 0;
  static inline Sprite LoadedBanner;
  static inline bool BannerShowed = false;
  static inline std::int32_t BannerFirstTime = 0;

  /// Makes the six lists new and empty (the catalogue loader does so when it starts).
  static void newLists();
  /// Puts every class-wide member back to its start value.
  static void resetForTests();

  /// Whether the device can launch `bundleID`. Logs " ********LaunchOtherApp " (unless PutOffLogs is set),
  /// then "App Is Installed" after an answered query; a failed query logs "exception" and its message and
  /// counts as not installed.
  static bool IsAppInstalled(std::string bundleID);

  void onStart() override;
  void onUpdate() override;

  void RequestInterstitial();
  bool InterstitialIsLoaded();
  void ShowInterstitial();
  bool InterstitialShowing();
  void ClickInterstitial();
  void CancelInterstitial();
  void HideInterstitial();
  void UpdateIntList(std::int32_t index);

  void RequestBanner();
  bool BannerIsLoaded();
  void ShowBanner();
  bool BannerShowing();
  void ClickBanner();
  void HideBanner();
  void UpdateBannerList(std::int32_t index);

  static void describe(TypeBuilder<CrossPromotion>& type);

 private:
  void LoadingInterstitial();
  void ShowCustomInterstitial();
  void ShowBannerVisual();
  Task bannerImageLoading(std::string url);
  static void openStorePage(const std::vector<std::string>& packages, std::int32_t index);

  static inline std::int32_t bannerFailuresInARow_ = 0;
};

}  // namespace pulp
