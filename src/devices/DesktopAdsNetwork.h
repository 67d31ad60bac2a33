#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "devices/DesktopAdPages.h"
#include "devices/DesktopAdViews.h"
#include "platform/AdsSdk.h"
#include "platform/SceneObject.h"

namespace pulp {

/// How the desktop ads network behaves; every field carries its default. Times are game-clock seconds.
struct DesktopAdsNetworkConfig {
  /// The game's seed: the network draws its failures from its own generator started from it.
  std::uint64_t seed = 1;
  /// From init to the network being ready.
  double initSeconds = 0.25;
  /// From a load request to the interstitial being ready (or failing).
  double interstitialLoadSeconds = 1.0;
  /// From a load (the network loads rewarded videos on its own) to the video being available.
  double rewardedLoadSeconds = 1.0;
  /// After a rewarded video failed to load, the network tries again this much later.
  double rewardedRetrySeconds = 5.0;
  /// From a banner request to the banner on screen.
  double bannerLoadSeconds = 0.5;
  /// How long a rewarded video plays before its reward is earned.
  double videoSeconds = 5.0;
  /// While the offerwall has nothing to offer, the network looks again this much later.
  double offerwallRetrySeconds = 5.0;
  /// How long the offerwall's offer runs before its credits are earned, and how many it pays.
  double offerSeconds = 5.0;
  std::int32_t offerCredits = 10;
  /// From a credits query to its answer.
  double creditsQuerySeconds = 0.5;
  /// Chance (0..1) that a load fails: 0 never, 1 always.
  double loadFailureRate = 0;
  /// Chance (0..1) that showing a ready ad fails.
  double showFailureRate = 0;
  /// The reward record reported for a watched video (the game pays its own fixed amount).
  std::string rewardName = "Coins";
  std::int32_t rewardAmount = 5;
  std::string placementName = "DefaultRewardedVideo";
  /// Sprites, layers and control positions.
  DesktopAdLook look;
  /// The landing page of the banner and the offerwall.
  DesktopAdPagesLook pages;
};

/// What the network was asked and what it did; tests and the bot read it.
struct DesktopAdsCounters {
  int validateCalls = 0;
  int initCalls = 0;
  int interstitialLoadRequests = 0;
  int interstitialLoads = 0;  ///< loads that made an interstitial ready
  int interstitialLoadFailures = 0;
  int interstitialShowRequests = 0;
  int interstitialShows = 0;  ///< interstitials that went on screen
  int interstitialShowFailures = 0;
  int rewardedLoads = 0;  ///< loads that made a video available
  int rewardedLoadFailures = 0;
  int rewardedShowRequests = 0;
  int rewardedShows = 0;  ///< videos that went on screen
  int rewardedShowFailures = 0;
  int rewardsEarned = 0;  ///< videos watched to their end
  int bannerLoadRequests = 0;
  int bannerLoads = 0;
  int bannerLoadFailures = 0;
  int landingPages = 0;      ///< landing pages a banner click opened
  int advertiserVisits = 0;  ///< presses on a landing page's "visit" control
  int offerwallShows = 0;    ///< offerwalls that went on screen
  int offerwallShowFailures = 0;
  int creditsEarned = 0;  ///< offerwall credits, all offers together
  int creditQueryFailures = 0;
  int demandOnlyLoads = 0;  ///< demand-only instances (both kinds) that loaded
  int demandOnlyLoadFailures = 0;
  int demandOnlyShows = 0;
  int demandOnlyShowFailures = 0;
  int demandOnlyRewards = 0;  ///< demand-only videos watched to their end
  int pauseCalls = 0;
};

/// The error codes the desktop network reports (never 0).
enum DesktopAdsErrorCode : std::int32_t {
  kAdsNoFill = 1001,          ///< the network had no ad to give
  kAdsNotReady = 1002,        ///< show asked with nothing loaded
  kAdsShowFailed = 1003,      ///< a loaded ad could not be shown
  kAdsAlreadyShowing = 1004,  ///< another full-screen ad is on screen
  kAdsNotInitialised = 1005,  ///< init failed or was never asked
  kAdsRequestFailed = 1006,   ///< a query to the network got no answer
};

/// An ads network of our own for the desktop, behind the ads SDK interface. It behaves like a real one:
/// init completes after a short delay; interstitials, rewarded videos and the banner load after a delay
/// and can fail to load or to show; an interstitial is a full-screen overlay that the player closes; a
/// rewarded video plays for a few seconds, shows the time left and pays (one rewarded event) only when
/// watched to its end; the banner sits along the bottom edge, and a click on it opens a full-screen landing
/// page whose "visit" control would take the player to the advertiser. Once init completes the offerwall is
/// reported available (or, on a load failure, unavailable until a later look finds offers); it is a
/// full-screen page whose offer credits the player when it stays open to the offer's end. Demand-only
/// interstitials and videos of named instances load only when asked and otherwise behave as the other kind.
/// Its timing runs on tasks of its own persistent object, so every event is raised on the main thread during
/// the frame loop; the answer to a call of the game comes in the frame loop, never from inside the call. With
/// no engine running, requests are dropped with one log line. Each engine gets a session of its own: under a
/// new engine the network starts uninitialised, with nothing loaded.
class DesktopAdsNetwork final : public AdsSdk {
 public:
  explicit DesktopAdsNetwork(DesktopAdsNetworkConfig config = {});
  /// Removes its objects and stops being the SDK in use if it is.
  ~DesktopAdsNetwork() override;
  DesktopAdsNetwork(const DesktopAdsNetwork&) = delete;
  DesktopAdsNetwork& operator=(const DesktopAdsNetwork&) = delete;

  void validateIntegration() override;
  void init(std::string_view appKey) override;
  void loadInterstitial() override;
  bool isInterstitialReady() const override;
  void showInterstitial() override;
  void loadBanner(const AdsBannerSize& size, AdsBannerPosition position) override;
  void hideBanner() override;
  void displayBanner() override;
  bool isRewardedVideoAvailable() const override;
  void showRewardedVideo() override;
  bool isOfferwallAvailable() const override;
  void showOfferwall() override;
  void getOfferwallCredits() override;
  void loadInterstitialDemandOnly(std::string_view instanceId) override;
  bool isInterstitialReadyDemandOnly(std::string_view instanceId) const override;
  void showInterstitialDemandOnly(std::string_view instanceId) override;
  void loadRewardedVideoDemandOnly(std::string_view instanceId) override;
  bool isRewardedVideoAvailableDemandOnly(std::string_view instanceId) const override;
  void showRewardedVideoDemandOnly(std::string_view instanceId) override;
  void onApplicationPause(bool paused) override;

  /// Closes the interstitial on screen as its close button does; false when none is shown.
  bool closeInterstitial();
  /// Closes the rewarded video as its close button does (before its end: no reward); false when none.
  bool closeVideo();
  /// Closes the banner's landing page as its close button does; false when none is shown.
  bool closeLandingPage();
  /// Closes the offerwall as its close button does (before its offer ends: no credits); false when none.
  bool closeOfferwall();
  /// Whether an interstitial or a video is on screen, of either kind (demand-only or not).
  bool isShowingInterstitial() const;
  bool isShowingVideo() const;
  bool isShowingLandingPage() const;
  bool isShowingOfferwall() const;
  /// Whether the video on screen has played to its end (its reward is earned).
  bool videoFinished() const;
  /// Whether init has completed.
  bool initialised() const;
  /// Whether a banner is loaded and not hidden.
  bool isBannerShown() const;
  /// The last pause flag the game passed on.
  bool paused() const;

  /// Changes the failure rates (clamped to 0..1).
  void setLoadFailureRate(double rate);
  void setShowFailureRate(double rate);

  const DesktopAdsCounters& counters() const;
  /// The objects on screen now (empty handles when none): the full-screen ads and pages, and the banner.
  SceneObject interstitialView() const;
  SceneObject videoView() const;
  SceneObject bannerView() const;
  SceneObject landingPageView() const;
  SceneObject offerwallView() const;
  const DesktopAdsNetworkConfig& config() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// Makes the desktop ads network; the caller owns it and hands it to Ads::use().
std::unique_ptr<DesktopAdsNetwork> makeDesktopAdsNetwork(DesktopAdsNetworkConfig config);

}  // namespace pulp
