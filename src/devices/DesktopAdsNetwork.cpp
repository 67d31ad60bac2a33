/*
 * Simulates an ads SDK on the desktop: init, loads, failures and shows, with the results reported
 * as events. The methods work on one State object behind a shared pointer. A load asked for before
 * init completes is queued; a show checks that an ad is ready, uses it up, builds the view, wires
 * its control and posts the events. Loads need a successful init, and after a failed one they are
 * queued and failed straight away.
 */
#include "devices/DesktopAdsNetwork.h"

#include <utility>

#include "devices/DesktopAdsNetworkState.h"
#include "platform/Component.h"
#include "platform/Log.h"

namespace pulp {

DesktopAdsNetwork::DesktopAdsNetwork(DesktopAdsNetworkConfig config)
    : state_(std::make_shared<State>(std::move(config))) {
  registerDesktopAdComponents();
}

// Withdraws from Ads before taking anything down, so that Ads no longer points at a network that
// is going away. The ad views are persistent objects that a scene change would not remove, so they
// are destroyed here, with the driver last.
DesktopAdsNetwork::~DesktopAdsNetwork() {
  if (Ads::sdk() == this) Ads::use(nullptr);
  State& s = *state_;
  for (SceneObject view :
       {s.interstitialView, s.videoView, s.landingView, s.offerwallView, s.bannerView, s.driver}) {
    if (view) view.destroy();
  }
}

void DesktopAdsNetwork::validateIntegration() {
  ++state_->counters.validateCalls;
  Log::line("ads network: integration checked, the desktop network needs nothing more");
}

void DesktopAdsNetwork::init(std::string_view appKey) {
  State& s = *state_;
  ++s.counters.initCalls;
  if (!s.ensureDriver("init")) return;
  // Only the first init that gets this far counts: after a failed one the state is Failed, not
  // None, so a second call with a good key is ignored too.
  if (s.init != State::Init::None) {
    Log::line("ads network: init asked again, ignored");
    return;
  }
  if (appKey.empty()) {
    s.init = State::Init::Failed;
    Log::error("ads network: init without an app key, no ads will load");
    s.failQueued();
    return;
  }
  s.init = State::Init::Starting;
  s.after(s.config.initSeconds, [](State& state) { state.completeInit(); });
}

// Before init completes only a flag is set, so several early requests end up as one. After a
// failed init the flag is set first, and failQueued then handles the request like one that was
// waiting.
void DesktopAdsNetwork::loadInterstitial() {
  State& s = *state_;
  ++s.counters.interstitialLoadRequests;
  if (!s.ensureDriver("interstitial load")) return;
  switch (s.init) {
    case State::Init::None:
    case State::Init::Starting:
      s.interstitialQueued = true;
      return;
    case State::Init::Failed:
      s.interstitialQueued = true;
      s.failQueued();
      return;
    case State::Init::Done:
      if (s.interstitial == State::Load::Empty) s.startInterstitialLoad();  // else one is on its way
      return;
  }
}

bool DesktopAdsNetwork::isInterstitialReady() const {
  const State& s = *state_;
  return s.initDone() && s.interstitial == State::Load::Ready;
}

void DesktopAdsNetwork::showInterstitial() {
  State& s = *state_;
  ++s.counters.interstitialShowRequests;
  if (!s.ensureDriver("interstitial show")) return;
  auto fail = [&s](AdsError error) {
    ++s.counters.interstitialShowFailures;
    s.post([error = std::move(error)] { events().interstitialAdShowFailed.raise(error); });
  };
  if (!isInterstitialReady()) return fail({kAdsNotReady, "no interstitial is ready"});
  if (s.fullScreenShowing()) return fail({kAdsAlreadyShowing, "another ad is on screen"});
  s.interstitial = State::Load::Empty;  // shown or failed, a loaded interstitial is used up
  if (s.fails(s.config.showFailureRate)) return fail({kAdsShowFailed, "the interstitial could not be shown"});
  DesktopAdControl* control = nullptr;
  s.interstitialView = makeInterstitialView(s.config.look, control);
  s.wire(control, &State::closeInterstitialNow, [] { events().interstitialAdClicked.raise(); });
  ++s.counters.interstitialShows;
  s.post([] { events().interstitialAdOpened.raise(); });
  s.post([] { events().interstitialAdShowSucceeded.raise(); });
}

void DesktopAdsNetwork::loadBanner(const AdsBannerSize& size, AdsBannerPosition position) {
  State& s = *state_;
  ++s.counters.bannerLoadRequests;
  if (!s.ensureDriver("banner load")) return;
  // Stored before the state is looked at: two early calls, first for the top and then for the
  // bottom, leave one queued request for the bottom.
  s.bannerSize = size;
  s.bannerPosition = position;
  switch (s.init) {
    case State::Init::None:
    case State::Init::Starting:
      s.bannerQueued = true;
      return;
    case State::Init::Failed:
      s.bannerQueued = true;
      s.failQueued();
      return;
    case State::Init::Done:
      if (s.banner == State::Load::Empty) s.startBannerLoad();  // one banner at a time
      return;
  }
}

void DesktopAdsNetwork::hideBanner() {
  State& s = *state_;
  s.bannerHidden = true;
  if (s.bannerView) s.bannerView.setActive(false);
}

void DesktopAdsNetwork::displayBanner() {
  State& s = *state_;
  s.bannerHidden = false;
  if (s.bannerView) s.bannerView.setActive(true);
}

bool DesktopAdsNetwork::isRewardedVideoAvailable() const {
  const State& s = *state_;
  // A video still on screen blocks the next one, even if that has loaded.
  return s.initDone() && s.rewarded == State::Load::Ready && !s.videoView;
}

// Once past the refusals, the loaded video is used up and its loss is announced before the outcome
// is known, so that event goes out for a failed show as well as a good one. A refused show leaves
// the loaded video as it was.
void DesktopAdsNetwork::showRewardedVideo() {
  State& s = *state_;
  ++s.counters.rewardedShowRequests;
  if (!s.ensureDriver("rewarded video show")) return;
  auto fail = [&s](AdsError error) {
    ++s.counters.rewardedShowFailures;
    s.post([error = std::move(error)] { events().rewardedVideoAdShowFailed.raise(error); });
  };
  if (!isRewardedVideoAvailable()) return fail({kAdsNotReady, "no rewarded video is available"});
  if (s.fullScreenShowing()) return fail({kAdsAlreadyShowing, "another ad is on screen"});
  s.rewarded = State::Load::Empty;  // used up: the next one loads after this one
  s.post([] { events().rewardedVideoAvailabilityChanged.raise(false); });
  if (s.fails(s.config.showFailureRate)) {
    fail({kAdsShowFailed, "the rewarded video could not be shown"});
    // With no video on screen there is no close to wait for, so the next load starts at once.
    s.startRewardedLoad();
    return;
  }
  DesktopAdControl* control = nullptr;
  s.videoView = makeRewardedVideoView(s.config.look, control, s.timeLeftLabel);
  const AdsRewardPlacement placement{s.config.placementName, s.config.rewardName, s.config.rewardAmount};
  s.wire(control, &State::closeVideoNow, [placement] { events().rewardedVideoAdClicked.raise(placement); });
  s.videoDone = false;
  ++s.counters.rewardedShows;
  s.post([] { events().rewardedVideoAdOpened.raise(); });
  s.post([] { events().rewardedVideoAdStarted.raise(); });
  // The countdown belongs to the video's object and gets the shared state pointer, not `this`.
  Component::startTaskOwnedBy(
      s.videoView, State::countDown(state_, &State::videoView, s.videoView, s.timeLeftLabel, "Reward in ",
                                    s.config.videoSeconds, &State::finishVideo));
}

void DesktopAdsNetwork::onApplicationPause(bool paused) {
  ++state_->counters.pauseCalls;
  state_->isPaused = paused;
}

// Ends the ad through the State function that the show methods wire to the control. Demand-only
// interstitials use the same view slot, so this closes them too.
bool DesktopAdsNetwork::closeInterstitial() {
  if (!isShowingInterstitial()) return false;
  state_->closeInterstitialNow();
  return true;
}

bool DesktopAdsNetwork::closeVideo() {
  if (!isShowingVideo()) return false;
  state_->closeVideoNow();
  return true;
}

bool DesktopAdsNetwork::closeLandingPage() {
  if (!isShowingLandingPage()) return false;
  state_->closeLandingPageNow();
  return true;
}

// Asks whether the object is alive, because a handle can outlast the object it names.
bool DesktopAdsNetwork::isShowingInterstitial() const {
  return state_->interstitialView.alive();
}

bool DesktopAdsNetwork::isShowingVideo() const {
  return state_->videoView.alive();
}

bool DesktopAdsNetwork::isShowingLandingPage() const {
  return state_->landingView.alive();
}

// videoDone alone is not enough, since it can still hold the value of a video that is gone.
bool DesktopAdsNetwork::videoFinished() const {
  return isShowingVideo() && state_->videoDone;
}

bool DesktopAdsNetwork::initialised() const {
  return state_->initDone();
}

// A hidden banner keeps its object but is inactive, so it does not count as shown.
bool DesktopAdsNetwork::isBannerShown() const {
  return state_->bannerView.alive() && state_->bannerView.activeSelf();
}

bool DesktopAdsNetwork::paused() const {
  return state_->isPaused;
}

// A demand-only load reads the rate when its delay ends, so a change also reaches those already
// under way.
void DesktopAdsNetwork::setLoadFailureRate(double rate) {
  state_->config.loadFailureRate = State::clampRate(rate);
}

void DesktopAdsNetwork::setShowFailureRate(double rate) {
  state_->config.showFailureRate = State::clampRate(rate);
}

const DesktopAdsCounters& DesktopAdsNetwork::counters() const {
  return state_->counters;
}

SceneObject DesktopAdsNetwork::interstitialView() const {
  return state_->interstitialView;
}

SceneObject DesktopAdsNetwork::videoView() const {
  return state_->videoView;
}

SceneObject DesktopAdsNetwork::bannerView() const {
  return state_->bannerView;
}

SceneObject DesktopAdsNetwork::landingPageView() const {
  return state_->landingView;
}

const DesktopAdsNetworkConfig& DesktopAdsNetwork::config() const {
  return state_->config;
}

// Making the network does not put it into use; that takes a call to Ads::use.
std::unique_ptr<DesktopAdsNetwork> makeDesktopAdsNetwork(DesktopAdsNetworkConfig config) {
  return std::make_unique<DesktopAdsNetwork>(std::move(config));
}

}  // namespace pulp
