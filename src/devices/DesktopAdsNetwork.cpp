#include "devices/DesktopAdsNetwork.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "engine/Runtime.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/Ui.h"

namespace pulp {
namespace {

constexpr const char* kDriverName = "DesktopAdsNetwork";
constexpr double kTimeEpsilon = 1e-9;

double clampRate(double rate) {
  if (std::isnan(rate)) return 0;
  return std::clamp(rate, 0.0, 1.0);
}

Task runLater(double seconds, std::function<void()> action) {
  co_await waitSeconds(seconds);
  action();
}

}  // namespace

struct DesktopAdsNetwork::State : std::enable_shared_from_this<State> {
  enum class Init { None, Starting, Done, Failed };
  enum class Load { Empty, Loading, Ready };

  DesktopAdsNetworkConfig config;
  std::mt19937_64 random;
  DesktopAdsCounters counters;
  // The persistent object whose tasks keep the network's time. It belongs to one engine: when it is gone
  // the engine that ran it is gone too, and so is everything the network had loaded for it.
  SceneObject driver;

  // The session with the engine that runs now.
  Init init = Init::None;
  Load interstitial = Load::Empty;
  Load rewarded = Load::Empty;
  Load banner = Load::Empty;
  bool interstitialQueued = false;  // asked for before init completed
  bool bannerQueued = false;
  AdsBannerSize bannerSize;
  AdsBannerPosition bannerPosition = AdsBannerPosition::Bottom;
  bool bannerHidden = false;
  SceneObject interstitialView;
  SceneObject videoView;
  SceneObject timeLeftLabel;
  SceneObject bannerView;
  bool videoDone = false;
  std::uint64_t videoSerial = 0;  // tells a finishing video whether it is still the one on screen
  bool isPaused = false;

  explicit State(DesktopAdsNetworkConfig c) : config(std::move(c)) {
    // Its own stream, started from the game's seed, so the game's own draws never shift the ads' ones.
    random.seed(config.seed * 0x9E3779B97F4A7C15ull + 0xAD5);
    config.loadFailureRate = clampRate(config.loadFailureRate);
    config.showFailureRate = clampRate(config.showFailureRate);
  }

  bool live() const { return static_cast<bool>(driver); }

  bool ensureDriver(const char* what) {
    if (driver) return true;
    if (!Runtime::current()) {
      Log::line(std::string("ads network: no engine running, ") + what + " dropped");
      return false;
    }
    resetSession();
    driver = createObject(kDriverName);
    driver.markPersistent();
    return true;
  }

  void resetSession() {
    init = Init::None;
    interstitial = rewarded = banner = Load::Empty;
    interstitialQueued = bannerQueued = bannerHidden = videoDone = false;
    interstitialView = videoView = timeLeftLabel = bannerView = {};
  }

  // One draw per decision, whatever the rate, so a run replays exactly from its seed.
  bool fails(double rate) {
    const double draw = static_cast<double>(random() >> 11) * 0x1.0p-53;
    return draw < rate;
  }

  // Runs `action` on the main thread `seconds` of game time from now; dropped once the network is gone.
  void after(double seconds, std::function<void(State&)> action) {
    std::weak_ptr<State> weak = weak_from_this();
    Component::startTaskOwnedBy(driver, runLater(seconds, [weak, action = std::move(action)] {
                                  if (auto state = weak.lock()) action(*state);
                                }));
  }
  // Raises an answer to a call of the game in the frame loop, never from inside that call.
  void post(std::function<void()> raise) {
    after(0, [raise = std::move(raise)](State&) { raise(); });
  }

  bool fullScreenShowing() const { return interstitialView.alive() || videoView.alive(); }

  void completeInit() {
    init = Init::Done;
    Log::line("ads network: initialised");
    if (interstitialQueued) startInterstitialLoad();
    if (bannerQueued) startBannerLoad();
    startRewardedLoad();
  }

  void failQueued() {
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
  }

  void startInterstitialLoad() {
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

  void startRewardedLoad() {
    if (rewarded != Load::Empty) return;
    rewarded = Load::Loading;
    after(config.rewardedLoadSeconds, [](State& s) {
      if (s.fails(s.config.loadFailureRate)) {
        s.rewarded = Load::Empty;
        ++s.counters.rewardedLoadFailures;
        Log::line("ads network: no rewarded video to load, trying again later");
        s.after(s.config.rewardedRetrySeconds, [](State& again) { again.startRewardedLoad(); });
        return;
      }
      s.rewarded = Load::Ready;
      ++s.counters.rewardedLoads;
      events().rewardedVideoAvailabilityChanged.raise(true);
    });
  }

  void startBannerLoad() {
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
      s.bannerView.setActive(!s.bannerHidden);
      control->onClick = [] { events().bannerAdClicked.raise(); };
      s.banner = Load::Ready;
      ++s.counters.bannerLoads;
      events().bannerAdLoaded.raise();
    });
  }

  // The two full-screen ads share their controls: the actions reach the state only while it exists.
  void wire(DesktopAdControl* control, void (State::*close)(), std::function<void()> click) {
    std::weak_ptr<State> weak = weak_from_this();
    control->onClose = [weak, close] {
      if (auto s = weak.lock()) ((*s).*close)();
    };
    control->onClick = std::move(click);
  }

  void closeInterstitialNow() {
    if (!interstitialView) return;
    interstitialView.destroy();
    interstitialView = {};
    events().interstitialAdClosed.raise();
  }

  void closeVideoNow() {
    if (!videoView) return;
    videoView.destroy();
    videoView = timeLeftLabel = {};
    videoDone = false;
    ++videoSerial;  // a video closed before its end never finishes
    events().rewardedVideoAdClosed.raise();
    startRewardedLoad();
  }

  void setTimeLeft(const std::string& text) {
    if (auto* label = timeLeftLabel.get<TextLabel>(); label && label->text != text) label->text = text;
  }

  void finishVideo() {
    videoDone = true;
    ++counters.rewardsEarned;
    setTimeLeft("Reward earned!");
    events().rewardedVideoAdEnded.raise();
    events().rewardedVideoAdRewarded.raise(
        AdsRewardPlacement{config.placementName, config.rewardName, config.rewardAmount});
  }

  // Plays the video on screen: the time left each frame, then its end, once, if it is still on screen.
  static Task playVideo(std::weak_ptr<State> weak, std::uint64_t serial, double seconds) {
    const double end = Clock::time() + seconds;
    while (true) {
      {
        auto s = weak.lock();
        if (!s || s->videoSerial != serial || !s->videoView) co_return;
        const double left = end - Clock::time();
        if (left <= kTimeEpsilon) {
          s->finishVideo();
          co_return;
        }
        s->setTimeLeft("Reward in " + std::to_string(static_cast<int>(std::ceil(left - kTimeEpsilon))) +
                       " s");
      }
      co_await nextFrame();
    }
  }
};

DesktopAdsNetwork::DesktopAdsNetwork(DesktopAdsNetworkConfig config)
    : state_(std::make_shared<State>(std::move(config))) {
  registerDesktopAdComponents();
}

DesktopAdsNetwork::~DesktopAdsNetwork() {
  if (Ads::sdk() == this) Ads::use(nullptr);
  State& s = *state_;
  for (SceneObject view : {s.interstitialView, s.videoView, s.bannerView, s.driver}) {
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
  return s.live() && s.init == State::Init::Done && s.interstitial == State::Load::Ready;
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
  return s.live() && s.init == State::Init::Done && s.rewarded == State::Load::Ready && !s.videoView;
}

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
    s.startRewardedLoad();
    return;
  }
  DesktopAdControl* control = nullptr;
  s.videoView = makeRewardedVideoView(s.config.look, control, s.timeLeftLabel);
  const AdsRewardPlacement placement{s.config.placementName, s.config.rewardName, s.config.rewardAmount};
  s.wire(control, &State::closeVideoNow, [placement] { events().rewardedVideoAdClicked.raise(placement); });
  s.videoDone = false;
  ++s.videoSerial;
  ++s.counters.rewardedShows;
  s.post([] { events().rewardedVideoAdOpened.raise(); });
  s.post([] { events().rewardedVideoAdStarted.raise(); });
  Component::startTaskOwnedBy(s.videoView, State::playVideo(state_, s.videoSerial, s.config.videoSeconds));
}

void DesktopAdsNetwork::onApplicationPause(bool paused) {
  ++state_->counters.pauseCalls;
  state_->isPaused = paused;
}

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

bool DesktopAdsNetwork::isShowingInterstitial() const {
  return state_->interstitialView.alive();
}

bool DesktopAdsNetwork::isShowingVideo() const {
  return state_->videoView.alive();
}

bool DesktopAdsNetwork::videoFinished() const {
  return isShowingVideo() && state_->videoDone;
}

bool DesktopAdsNetwork::initialised() const {
  return state_->live() && state_->init == State::Init::Done;
}

bool DesktopAdsNetwork::isBannerShown() const {
  return state_->bannerView.alive() && state_->bannerView.activeSelf();
}

bool DesktopAdsNetwork::paused() const {
  return state_->isPaused;
}

void DesktopAdsNetwork::setLoadFailureRate(double rate) {
  state_->config.loadFailureRate = clampRate(rate);
}

void DesktopAdsNetwork::setShowFailureRate(double rate) {
  state_->config.showFailureRate = clampRate(rate);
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

const DesktopAdsNetworkConfig& DesktopAdsNetwork::config() const {
  return state_->config;
}

std::unique_ptr<DesktopAdsNetwork> makeDesktopAdsNetwork(DesktopAdsNetworkConfig config) {
  return std::make_unique<DesktopAdsNetwork>(std::move(config));
}

}  // namespace pulp
