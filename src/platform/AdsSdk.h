#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pulp {

/// An error the ads SDK reports: a code (never 0 for a failure) and a description (may be empty).
struct AdsError {
  std::int32_t code = 0;    ///< the SDK's error code
  std::string description;  ///< what went wrong, in the SDK's words
};

/// The reward of a rewarded video as the SDK reports it.
struct AdsRewardPlacement {
  std::string placementName;      ///< the placement the video played in
  std::string rewardName;         ///< what the reward is called ("Coins")
  std::int32_t rewardAmount = 0;  ///< how much of it the SDK reports
};

/// What the offerwall reports when it credits the player: values by key ("credits", "totalCredits"), each in
/// its text form.
using AdsCredits = std::map<std::string, std::string, std::less<>>;

/// The size of a banner: the SDK's name for it and its size in density-independent points.
struct AdsBannerSize {
  std::string description = "BANNER";  ///< the SDK's name for the size
  std::int32_t width = 320;            ///< points
  std::int32_t height = 50;            ///< points
  /// The standard banner size, which the SDK describes as "BANNER".
  static AdsBannerSize standard() { return {}; }
};

/// Where a banner sits on the screen.
enum class AdsBannerPosition { Top, Bottom };

namespace detail {
// One handler's place on an event. The event and the subscription share it, so ending a subscription never
// touches the event (which may already be gone at process end) and an event never calls an ended one.
struct AdsSlot {
  bool live = true;
};
}  // namespace detail

/// A subscription to one ads event, owned by whoever subscribed (normally a component). The handler is
/// removed when the subscription is reset, moved over or destroyed; from then on the event never calls it,
/// not even from a raise that is already running.
class AdsSubscription {
 public:
  AdsSubscription() = default;
  /// Made by AdsEvent::subscribe.
  explicit AdsSubscription(std::shared_ptr<detail::AdsSlot> slot) : slot_(std::move(slot)) {}
  /// Moves the subscription; the one moved from holds nothing, and one moved over ends first.
  AdsSubscription(AdsSubscription&& other) noexcept = default;
  AdsSubscription& operator=(AdsSubscription&& other) noexcept {
    if (this != &other) {
      reset();
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  AdsSubscription(const AdsSubscription&) = delete;
  AdsSubscription& operator=(const AdsSubscription&) = delete;
  ~AdsSubscription() { reset(); }

  /// Removes the handler from its event at once.
  void reset() {
    if (slot_) slot_->live = false;
    slot_.reset();
  }
  /// Whether the handler is still subscribed.
  bool active() const { return slot_ && slot_->live; }

 private:
  std::shared_ptr<detail::AdsSlot> slot_;
};

/// The subscriptions of one subscriber, ended together (on disable, on destroy, or when the owner goes).
class AdsSubscriptions {
 public:
  /// Keeps `subscription` until clear() or the destructor.
  void add(AdsSubscription subscription) { list_.push_back(std::move(subscription)); }
  /// Ends every subscription kept here.
  void clear() { list_.clear(); }
  /// How many subscriptions are kept.
  std::size_t size() const { return list_.size(); }
  /// Whether none is kept.
  bool empty() const { return list_.empty(); }

 private:
  std::vector<AdsSubscription> list_;
};

/// One event of the ads SDK, with the argument records it hands to its handlers (read-only, owned by the
/// SDK, valid during the call only). Raised only on the engine's main thread, during the frame loop.
template <class... Args>
class AdsEvent {
 public:
  /// A handler of this event.
  using Handler = std::function<void(const Args&...)>;

  /// Adds `handler`; it stays subscribed for as long as the returned subscription is kept.
  [[nodiscard]] AdsSubscription subscribe(Handler handler) {
    prune();
    auto slot = std::make_shared<Slot>();
    slot->handler = std::move(handler);
    slots_.push_back(slot);
    return AdsSubscription(std::move(slot));
  }
  /// Calls every live handler once, in the order they subscribed. A handler subscribed during the raise is
  /// not called by it; one removed during the raise is not called any more.
  void raise(const Args&... args) {
    prune();
    const auto snapshot = slots_;
    for (const auto& slot : snapshot) {
      if (slot->live && slot->handler) slot->handler(args...);
    }
  }
  /// How many handlers are subscribed now.
  std::size_t subscriberCount() const {
    std::size_t count = 0;
    for (const auto& slot : slots_) count += slot->live ? 1 : 0;
    return count;
  }

 private:
  struct Slot : detail::AdsSlot {
    Handler handler;
  };
  void prune() {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& slot) { return !slot->live; });
  }
  std::vector<std::shared_ptr<Slot>> slots_;
};

/// The 40 events of the ads SDK. They are class-wide: every SDK in use raises them here, and a subscriber
/// hears them whichever SDK is in use. Instance ids name a demand-only ad instance.
struct AdsEvents {
  // Rewarded videos.
  /// A rewarded video opened (covers the screen).
  AdsEvent<> rewardedVideoAdOpened;
  /// The rewarded video closed.
  AdsEvent<> rewardedVideoAdClosed;
  /// Whether a rewarded video can be shown changed; the flag is the new availability.
  AdsEvent<bool> rewardedVideoAvailabilityChanged;
  /// Playback started.
  AdsEvent<> rewardedVideoAdStarted;
  /// Playback reached its end.
  AdsEvent<> rewardedVideoAdEnded;
  /// The player earned the reward: raised once per video watched to its end.
  AdsEvent<AdsRewardPlacement> rewardedVideoAdRewarded;
  /// A rewarded video could not be shown.
  AdsEvent<AdsError> rewardedVideoAdShowFailed;
  /// The player clicked the video.
  AdsEvent<AdsRewardPlacement> rewardedVideoAdClicked;
  /// Demand-only rewarded video of an instance: opened, closed, loaded, rewarded, failed to show, clicked,
  /// failed to load.
  AdsEvent<std::string> rewardedVideoAdOpenedDemandOnly;
  AdsEvent<std::string> rewardedVideoAdClosedDemandOnly;
  AdsEvent<std::string> rewardedVideoAdLoadedDemandOnly;
  AdsEvent<std::string> rewardedVideoAdRewardedDemandOnly;
  AdsEvent<std::string, AdsError> rewardedVideoAdShowFailedDemandOnly;
  AdsEvent<std::string> rewardedVideoAdClickedDemandOnly;
  AdsEvent<std::string, AdsError> rewardedVideoAdLoadFailedDemandOnly;

  // Offerwall.
  /// The offerwall closed.
  AdsEvent<> offerwallClosed;
  /// The offerwall opened.
  AdsEvent<> offerwallOpened;
  /// The offerwall could not be shown.
  AdsEvent<AdsError> offerwallShowFailed;
  /// The offerwall credited the player.
  AdsEvent<AdsCredits> offerwallAdCredited;
  /// A query of the offerwall credits failed.
  AdsEvent<AdsError> getOfferwallCreditsFailed;
  /// Whether the offerwall can be shown changed.
  AdsEvent<bool> offerwallAvailable;

  // Interstitials.
  /// An interstitial loaded and can be shown.
  AdsEvent<> interstitialAdReady;
  /// An interstitial could not be loaded.
  AdsEvent<AdsError> interstitialAdLoadFailed;
  /// The interstitial is on screen.
  AdsEvent<> interstitialAdShowSucceeded;
  /// An interstitial could not be shown.
  AdsEvent<AdsError> interstitialAdShowFailed;
  /// The player clicked the interstitial.
  AdsEvent<> interstitialAdClicked;
  /// The interstitial opened (covers the screen).
  AdsEvent<> interstitialAdOpened;
  /// The interstitial closed.
  AdsEvent<> interstitialAdClosed;
  /// Demand-only interstitial of an instance: ready, failed to load, failed to show, clicked, opened, closed.
  AdsEvent<std::string> interstitialAdReadyDemandOnly;
  AdsEvent<std::string, AdsError> interstitialAdLoadFailedDemandOnly;
  AdsEvent<std::string, AdsError> interstitialAdShowFailedDemandOnly;
  AdsEvent<std::string> interstitialAdClickedDemandOnly;
  AdsEvent<std::string> interstitialAdOpenedDemandOnly;
  AdsEvent<std::string> interstitialAdClosedDemandOnly;

  // Banners.
  /// A banner loaded and is on screen.
  AdsEvent<> bannerAdLoaded;
  /// A banner could not be loaded.
  AdsEvent<AdsError> bannerAdLoadFailed;
  /// The player clicked the banner.
  AdsEvent<> bannerAdClicked;
  /// The banner opened a full screen.
  AdsEvent<> bannerAdScreenPresented;
  /// That screen was dismissed.
  AdsEvent<> bannerAdScreenDismissed;
  /// The banner sent the player out of the application.
  AdsEvent<> bannerAdLeftApplication;

  /// Handlers subscribed over all 40 events (tests check that no subscription is left behind).
  std::size_t subscriberTotal() const {
    std::size_t total = 0;
    forEach([&](const auto& event) { total += event.subscriberCount(); });
    return total;
  }
  /// Calls `visit` with each of the 40 events, in the order above.
  template <class Visit>
  void forEach(Visit&& visit) const {
    visit(rewardedVideoAdOpened);
    visit(rewardedVideoAdClosed);
    visit(rewardedVideoAvailabilityChanged);
    visit(rewardedVideoAdStarted);
    visit(rewardedVideoAdEnded);
    visit(rewardedVideoAdRewarded);
    visit(rewardedVideoAdShowFailed);
    visit(rewardedVideoAdClicked);
    visit(rewardedVideoAdOpenedDemandOnly);
    visit(rewardedVideoAdClosedDemandOnly);
    visit(rewardedVideoAdLoadedDemandOnly);
    visit(rewardedVideoAdRewardedDemandOnly);
    visit(rewardedVideoAdShowFailedDemandOnly);
    visit(rewardedVideoAdClickedDemandOnly);
    visit(rewardedVideoAdLoadFailedDemandOnly);
    visit(offerwallClosed);
    visit(offerwallOpened);
    visit(offerwallShowFailed);
    visit(offerwallAdCredited);
    visit(getOfferwallCreditsFailed);
    visit(offerwallAvailable);
    visit(interstitialAdReady);
    visit(interstitialAdLoadFailed);
    visit(interstitialAdShowSucceeded);
    visit(interstitialAdShowFailed);
    visit(interstitialAdClicked);
    visit(interstitialAdOpened);
    visit(interstitialAdClosed);
    visit(interstitialAdReadyDemandOnly);
    visit(interstitialAdLoadFailedDemandOnly);
    visit(interstitialAdShowFailedDemandOnly);
    visit(interstitialAdClickedDemandOnly);
    visit(interstitialAdOpenedDemandOnly);
    visit(interstitialAdClosedDemandOnly);
    visit(bannerAdLoaded);
    visit(bannerAdLoadFailed);
    visit(bannerAdClicked);
    visit(bannerAdScreenPresented);
    visit(bannerAdScreenDismissed);
    visit(bannerAdLeftApplication);
  }
  /// The number of events.
  static constexpr std::size_t kCount = 40;
};

/// The ads SDK: one agent that loads and shows interstitials, a banner, rewarded videos, the offerwall and
/// demand-only instances (the ad manager calls only the first three kinds), and reports what happens through
/// the class-wide events. Called on the main thread; its answers come later, as events, never from inside the
/// call that asked.
class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  /// Checks the SDK's set-up and logs what it finds; nothing depends on the outcome.
  virtual void validateIntegration() = 0;
  /// Starts the SDK with the app key (copied); afterwards it loads and shows ads and raises the events.
  virtual void init(std::string_view appKey) = 0;

  /// Starts fetching an interstitial in the background; interstitialAdReady or interstitialAdLoadFailed
  /// follow.
  virtual void loadInterstitial() = 0;
  /// Whether a loaded interstitial can be shown now.
  virtual bool isInterstitialReady() const = 0;
  /// Shows the loaded interstitial over the whole screen until the player closes it; one that is not ready
  /// raises interstitialAdShowFailed.
  virtual void showInterstitial() = 0;

  /// Fetches a banner of `size` and shows it at `position`; bannerAdLoaded or bannerAdLoadFailed follow.
  virtual void loadBanner(const AdsBannerSize& size, AdsBannerPosition position) = 0;
  /// Hides the banner (kept loaded).
  virtual void hideBanner() = 0;
  /// Shows the hidden banner again.
  virtual void displayBanner() = 0;

  /// Whether a rewarded video can be shown now. The SDK loads rewarded videos on its own.
  virtual bool isRewardedVideoAvailable() const = 0;
  /// Plays a rewarded video; its reward arrives as rewardedVideoAdRewarded once it is watched to its end.
  /// With none available, rewardedVideoAdShowFailed follows.
  virtual void showRewardedVideo() = 0;

  /// Whether the offerwall can be shown now; offerwallAvailable reports each change after init.
  virtual bool isOfferwallAvailable() const = 0;
  /// Shows the offerwall over the whole screen until the player closes it (offerwallOpened, then
  /// offerwallClosed); completing an offer there raises offerwallAdCredited. One that cannot be shown raises
  /// offerwallShowFailed.
  virtual void showOfferwall() = 0;
  /// Asks for the player's offerwall credits: offerwallAdCredited or getOfferwallCreditsFailed follow.
  virtual void getOfferwallCredits() = 0;

  /// Demand-only interstitials: each instance (named by its id, copied) loads and shows on its own and
  /// reports through the demand-only interstitial events, which carry the id.
  virtual void loadInterstitialDemandOnly(std::string_view instanceId) = 0;
  virtual bool isInterstitialReadyDemandOnly(std::string_view instanceId) const = 0;
  virtual void showInterstitialDemandOnly(std::string_view instanceId) = 0;

  /// Demand-only rewarded videos: each instance loads only when asked and reports through the
  /// demand-only rewarded-video events; the reward event follows a video watched to its end.
  virtual void loadRewardedVideoDemandOnly(std::string_view instanceId) = 0;
  virtual bool isRewardedVideoAvailableDemandOnly(std::string_view instanceId) const = 0;
  virtual void showRewardedVideoDemandOnly(std::string_view instanceId) = 0;

  /// Tells the SDK that the application was paused (true) or resumed (false).
  virtual void onApplicationPause(bool paused) = 0;

  /// The class-wide events, shared by every SDK; they live until the process ends.
  static AdsEvents& events() {
    static AdsEvents hub;
    return hub;
  }
};

/// Forwards to the ads SDK in use, which the game's set-up chooses.
namespace Ads {
namespace detail {
/// The SDK used while none is set: nothing ever loads, nothing is shown, no event is raised.
class NoAds final : public AdsSdk {
 public:
  void validateIntegration() override {}
  void init(std::string_view) override {}
  void loadInterstitial() override {}
  bool isInterstitialReady() const override { return false; }
  void showInterstitial() override {}
  void loadBanner(const AdsBannerSize&, AdsBannerPosition) override {}
  void hideBanner() override {}
  void displayBanner() override {}
  bool isRewardedVideoAvailable() const override { return false; }
  void showRewardedVideo() override {}
  bool isOfferwallAvailable() const override { return false; }
  void showOfferwall() override {}
  void getOfferwallCredits() override {}
  void loadInterstitialDemandOnly(std::string_view) override {}
  bool isInterstitialReadyDemandOnly(std::string_view) const override { return false; }
  void showInterstitialDemandOnly(std::string_view) override {}
  void loadRewardedVideoDemandOnly(std::string_view) override {}
  bool isRewardedVideoAvailableDemandOnly(std::string_view) const override { return false; }
  void showRewardedVideoDemandOnly(std::string_view) override {}
  void onApplicationPause(bool) override {}
};
inline AdsSdk*& inUse() {
  static AdsSdk* sdk = nullptr;
  return sdk;
}
}  // namespace detail

/// Makes `sdk` the one in use. Not owned: the caller keeps it alive until it sets another (or nullptr).
inline void use(AdsSdk* sdk) {
  detail::inUse() = sdk;
}
/// The SDK in use; never null (an SDK without ads answers until use() is called). Valid until the next use().
inline AdsSdk* sdk() {
  static detail::NoAds none;
  return detail::inUse() ? detail::inUse() : &none;
}
}  // namespace Ads

}  // namespace pulp
