/*
 * Drives the ads on game time: each request becomes a delayed action that moves a load from
 * Loading to Ready, or back to Empty, and then raises the matching event. Those actions run as
 * tasks owned by the driver object, so ensureDriver must succeed before after or post is used.
 * Once init ends, completeInit starts what was queued, while failQueued answers it with an error.
 * The view handles double as the record of what is on screen, so clearing one in a close function
 * also ends the countdown tied to it.
 */
#include "devices/DesktopAdsNetworkState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Runtime.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace pulp {
namespace {

constexpr const char* kDriverName = "DesktopAdsNetwork";
// Slack in seconds, so that clock rounding neither adds a frame at the end of a countdown nor
// bumps the number shown.
constexpr double kTimeEpsilon = 1e-9;

// Both parameters are taken by value because the coroutine outlives the call that starts it.
Task runLater(double seconds, std::function<void()> action) {
  co_await waitSeconds(seconds);
  action();
}

}  // namespace

// NaN needs its own test because it fails every comparison, so clamping would let it through.
// Otherwise 1.7 becomes 1 and -0.2 becomes 0.
double DesktopAdsNetwork::State::clampRate(double rate) {
  if (std::isnan(rate)) return 0;
  return std::clamp(rate, 0.0, 1.0);
}

DesktopAdsNetwork::State::State(DesktopAdsNetworkConfig c) : config(std::move(c)) {
  // Its own streams, started from the game's seed, so the game's own draws never shift the ads' ones.
  random.seed(config.seed * 0x9E3779B97F4A7C15ull + 0xAD5);
  // A different multiplier and offset keep this stream apart from the first for the same seed. The
  // unsigned arithmetic wraps, so any seed will do.
  extraRandom.seed(config.seed * 0xD1B54A32D192ED03ull + 0x0FF);
  config.loadFailureRate = clampRate(config.loadFailureRate);
  config.showFailureRate = clampRate(config.showFailureRate);
}

bool DesktopAdsNetwork::State::ensureDriver(const char* what) {
  if (driver) return true;
  if (!Runtime::current()) {
    Log::line(std::string("ads network: no engine running, ") + what + " dropped");
    return false;
  }
  // Clears what an earlier engine left behind before the new driver makes live() true again.
  resetSession();
  driver = createObject(kDriverName);
  driver.markPersistent();
  return true;
}

// Counters, credits and both random streams are left alone, so they carry on across engines. View
// handles are only dropped here, not destroyed.
void DesktopAdsNetwork::State::resetSession() {
  init = Init::None;
  interstitial = rewarded = banner = Load::Empty;
  interstitialQueued = bannerQueued = bannerHidden = videoDone = false;
  offerwallAvailable.reset();
  demandInterstitials.clear();
  demandVideos.clear();
  interstitialView = videoView = timeLeftLabel = bannerView = landingView = offerwallView =
      offerTimeLeftLabel = {};
  interstitialInstance.reset();
  videoInstance.reset();
}

bool DesktopAdsNetwork::State::draws(std::mt19937_64& stream, double rate) {
  // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1. With the strict
  // comparison below, rate 0 never fails and rate 1 always does.
  const double draw = static_cast<double>(stream() >> 11) * 0x1.0p-53;
  return draw < rate;
}

// The weak pointer keeps a waiting action from prolonging the state's life; the lock then holds
// the state until the action returns.
void DesktopAdsNetwork::State::after(double seconds, std::function<void(State&)> action) {
  std::weak_ptr<State> weak = weak_from_this();
  Component::startTaskOwnedBy(driver, runLater(seconds, [weak, action = std::move(action)] {
                                if (auto state = weak.lock()) action(*state);
                              }));
}

void DesktopAdsNetwork::State::post(std::function<void()> raise) {
  after(0, [raise = std::move(raise)](State&) { raise(); });
}

// Only the close action is guarded here. The click is stored as given, so one that needs the state
// must hold its own weak pointer.
void DesktopAdsNetwork::State::wire(DesktopAdControl* control, void (State::*close)(),
                                    std::function<void()> click) {
  std::weak_ptr<State> weak = weak_from_this();
  control->onClose = [weak, close] {
    if (auto s = weak.lock()) ((*s).*close)();
  };
  control->onClick = std::move(click);
}

bool DesktopAdsNetwork::State::fullScreenShowing() const {
  return interstitialView.alive() || videoView.alive() || landingView.alive() || offerwallView.alive();
}

void DesktopAdsNetwork::State::completeInit() {
  // Set before anything else because refreshOfferwall raises its event at once, and a handler may
  // ask whether the offerwall is available.
  init = Init::Done;
  Log::line("ads network: initialised");
  if (interstitialQueued) startInterstitialLoad();
  if (bannerQueued) startBannerLoad();
  startRewardedLoad();
  loadQueuedDemandOnly();
  refreshOfferwall();
}

void DesktopAdsNetwork::State::failQueued() {
  // Copied into each closure, since the answers are raised after this function has returned.
  const AdsError error{kAdsNotInitialised, "the network is not initialised"};
  if (interstitialQueued) {
    interstitialQueued = false;
    ++counters.interstitialLoadFailures;
    post([error] { events().interstitialAdLoadFailed.raise(error); });
  }
  if (bannerQueued) {
    bannerQueued = false;
    ++counters.bannerLoadFailures;
    post([error] { events().bannerAdLoadFailed.raise(error); });
  }
  failQueuedDemandOnly(error);
}

// Has no check for a load under way: a second call meanwhile would run a second timer and report
// twice.
void DesktopAdsNetwork::State::startInterstitialLoad() {
  interstitialQueued = false;
  interstitial = Load::Loading;
  after(config.interstitialLoadSeconds, [](State& s) {
    if (s.fails(s.config.loadFailureRate)) {
      s.interstitial = Load::Empty;
      ++s.counters.interstitialLoadFailures;
      events().interstitialAdLoadFailed.raise(AdsError{kAdsNoFill, "no fill"});
      return;
    }
    s.interstitial = Load::Ready;
    ++s.counters.interstitialLoads;
    events().interstitialAdReady.raise();
  });
}

void DesktopAdsNetwork::State::startRewardedLoad() {
  // Init, a closed video and a retry can all lead here; this keeps them from starting overlapping
  // loads.
  if (rewarded != Load::Empty) return;
  rewarded = Load::Loading;
  after(config.rewardedLoadSeconds, [](State& s) {
    if (s.fails(s.config.loadFailureRate)) {
      s.rewarded = Load::Empty;
      ++s.counters.rewardedLoadFailures;
      Log::line("ads network: no rewarded video to load, trying again later");
      // The game gets no failure event. By default a load failing at 1 s is retried at 6 s and
      // answered at 7 s.
      s.after(s.config.rewardedRetrySeconds, [](State& again) { again.startRewardedLoad(); });
      return;
    }
    s.rewarded = Load::Ready;
    ++s.counters.rewardedLoads;
    events().rewardedVideoAvailabilityChanged.raise(true);
  });
}

void DesktopAdsNetwork::State::startBannerLoad() {
  bannerQueued = false;
  banner = Load::Loading;
  after(config.bannerLoadSeconds, [](State& s) {
    if (s.fails(s.config.loadFailureRate)) {
      s.banner = Load::Empty;
      ++s.counters.bannerLoadFailures;
      events().bannerAdLoadFailed.raise(AdsError{kAdsNoFill, "no fill"});
      return;
    }
    DesktopAdControl* control = nullptr;
    s.bannerView = makeBannerView(s.config.look, s.bannerSize, s.bannerPosition, control);
    // The flag is read when the load ends, so hiding asked for during the load still counts.
    s.bannerView.setActive(!s.bannerHidden);
    std::weak_ptr<State> weak = s.weak_from_this();
    // A click is reported first; then the banner opens its landing page, as a real network's does.
    control->onClick = [weak] {
      events().bannerAdClicked.raise();
      if (auto state = weak.lock()) state->openLandingPage();
    };
    s.banner = Load::Ready;
    ++s.counters.bannerLoads;
    events().bannerAdLoaded.raise();
  });
}

void DesktopAdsNetwork::State::closeInterstitialNow() {
  if (!interstitialView) return;
  interstitialView.destroy();
  interstitialView = {};
  // The exchange empties the id before the event, so a handler can show another ad and the next
  // ordinary one is not taken for demand-only.
  if (auto instance = std::exchange(interstitialInstance, std::nullopt)) {
    events().interstitialAdClosedDemandOnly.raise(*instance);
  } else {
    events().interstitialAdClosed.raise();
  }
}

void DesktopAdsNetwork::State::closeVideoNow() {
  if (!videoView) return;
  videoView.destroy();
  videoView = timeLeftLabel = {};  // a video closed before its end never finishes
  videoDone = false;
  if (auto instance = std::exchange(videoInstance, std::nullopt)) {
    events().rewardedVideoAdClosedDemandOnly.raise(*instance);  // demand-only loads only when asked
    return;
  }
  events().rewardedVideoAdClosed.raise();
  // Starts a load only if the rewarded state is already back to Empty.
  startRewardedLoad();
}

// The view stays up until it is closed. A demand-only video raises just its reward event, while
// the ordinary kind raises ended first, then rewarded.
void DesktopAdsNetwork::State::finishVideo() {
  videoDone = true;
  setText(timeLeftLabel, "Reward earned!");
  if (videoInstance) {
    ++counters.demandOnlyRewards;
    events().rewardedVideoAdRewardedDemandOnly.raise(*videoInstance);
    return;
  }
  ++counters.rewardsEarned;
  events().rewardedVideoAdEnded.raise();
  events().rewardedVideoAdRewarded.raise(
      AdsRewardPlacement{config.placementName, config.rewardName, config.rewardAmount});
}

void DesktopAdsNetwork::State::openLandingPage() {
  if (fullScreenShowing()) return;  // the banner sits below full-screen ads; nothing opens over them
  DesktopAdControl* control = nullptr;
  landingView = makeLandingPageView(config.look, config.pages, control);
  wire(control, &State::closeLandingPageNow, [weak = weak_from_this()] {
    if (auto s = weak.lock()) s->visitAdvertiserNow();
  });
  ++counters.landingPages;
  events().bannerAdScreenPresented.raise();
}

void DesktopAdsNetwork::State::visitAdvertiserNow() {
  if (!landingView) return;
  ++counters.advertiserVisits;
  // On a phone the advertiser's page opens outside the game; the desktop opens nothing.
  Log::line("ads network: the advertiser's page would open now");
  events().bannerAdLeftApplication.raise();
  // Does nothing if a handler of the event above already closed the page, so dismissed is raised
  // once.
  closeLandingPageNow();  // leaving takes the landing page away: dismissed follows
}

void DesktopAdsNetwork::State::closeLandingPageNow() {
  if (!landingView) return;
  landingView.destroy();
  landingView = {};
  events().bannerAdScreenDismissed.raise();
}

Task DesktopAdsNetwork::State::countDown(std::weak_ptr<State> weak, SceneObject State::*slot,
                                         SceneObject view, SceneObject label, std::string prefix,
                                         double seconds, void (State::*finish)()) {
  const double end = Clock::time() + seconds;
  while (true) {
    {
      auto s = weak.lock();
      // Stops when the network is gone, or when the page was closed or replaced by a newer one.
      if (!s || (*s).*slot != view || !view) co_return;
      const double left = end - Clock::time();
      if (left <= kTimeEpsilon) {
        ((*s).*finish)();
        co_return;
      }
      // Rounds up, so 4.2 s left reads "5 s" and zero is never shown. The lock ends with this
      // block, so the wait does not keep the state alive.
      setText(label, prefix + std::to_string(static_cast<int>(std::ceil(left - kTimeEpsilon))) + " s");
    }
    co_await nextFrame();
  }
}

void DesktopAdsNetwork::State::setText(SceneObject label, const std::string& text) {
  // A missing label is ignored, and unchanged text is not written again although this runs every
  // frame.
  if (auto* shown = label.get<TextLabel>(); shown && shown->text != text) shown->text = text;
}

}  // namespace pulp
