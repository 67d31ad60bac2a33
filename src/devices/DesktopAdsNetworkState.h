#pragma once
// The inner state of the desktop ads network, shared by the files that implement its ad kinds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "devices/DesktopAdsNetwork.h"
#include "platform/Task.h"

namespace pulp {

struct DesktopAdsNetwork::State : std::enable_shared_from_this<State> {
  enum class Init { None, Starting, Done, Failed };
  // Queued: asked for before init completed (a demand-only instance waits for it).
  enum class Load { Empty, Queued, Loading, Ready };
  using Instances = std::map<std::string, Load, std::less<>>;

  DesktopAdsNetworkConfig config;
  // Failures of the kinds the game asks for. The kinds it never asks for (offerwall, demand-only) draw from
  // a second stream, so that they never shift which of the game's own ads fail: a seed replays the same game.
  std::mt19937_64 random;
  std::mt19937_64 extraRandom;
  DesktopAdsCounters counters;
  // The persistent object whose tasks keep the network's time. It belongs to one engine: when it is gone
  // the engine that ran it is gone too, and so is everything the network had loaded for it.
  SceneObject driver;
  // The player's offerwall credits, kept as a server would keep them: across sessions.
  std::int32_t totalCredits = 0;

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
  std::optional<bool> offerwallAvailable;  // empty until init has reported it
  Instances demandInterstitials;
  Instances demandVideos;
  // The full-screen ads on screen, at most one at a time. An interstitial or video of a demand-only
  // instance uses the same view as the other kind, with its instance id kept beside it.
  SceneObject interstitialView;
  std::optional<std::string> interstitialInstance;
  SceneObject videoView;
  std::optional<std::string> videoInstance;
  SceneObject timeLeftLabel;
  SceneObject bannerView;
  bool videoDone = false;
  SceneObject landingView;
  SceneObject offerwallView;
  SceneObject offerTimeLeftLabel;
  bool isPaused = false;

  explicit State(DesktopAdsNetworkConfig c);

  bool live() const { return static_cast<bool>(driver); }
  bool initDone() const { return live() && init == Init::Done; }
  bool ensureDriver(const char* what);
  void resetSession();

  // One draw per decision, whatever the rate, so a run replays exactly from its seed.
  bool fails(double rate) { return draws(random, rate); }
  bool extraFails(double rate) { return draws(extraRandom, rate); }
  static bool draws(std::mt19937_64& stream, double rate);
  /// A failure rate within 0..1 (0 for NaN).
  static double clampRate(double rate);

  // Runs `action` on the main thread `seconds` of game time from now; dropped once the network is gone.
  void after(double seconds, std::function<void(State&)> action);
  // Raises an answer to a call of the game in the frame loop, never from inside that call.
  void post(std::function<void()> raise);
  // Sets the two actions of a control; they reach the state only while it exists.
  void wire(DesktopAdControl* control, void (State::*close)(), std::function<void()> click);
  bool fullScreenShowing() const;

  void completeInit();
  void failQueued();

  void startInterstitialLoad();
  void startRewardedLoad();
  void startBannerLoad();
  void closeInterstitialNow();
  void closeVideoNow();
  void finishVideo();

  // The landing page a banner click opens.
  void openLandingPage();
  void visitAdvertiserNow();
  void closeLandingPageNow();

  // The offerwall (DesktopAdsOfferwall.cpp).
  void refreshOfferwall();
  void closeOfferwallNow();
  void finishOffer();

  // Demand-only instances (DesktopAdsDemandOnly.cpp).
  void startDemandInterstitialLoad(const std::string& instanceId);
  void startDemandVideoLoad(const std::string& instanceId);
  // What a load of an instance does now: wait for init, fail with it, start, or nothing (one is on its
  // way or ready).
  void requestDemandLoad(Instances& instances, std::string_view instanceId,
                         void (State::*start)(const std::string&));
  void failQueuedDemandOnly(const AdsError& error);
  void loadQueuedDemandOnly();
  static Load stateOf(const Instances& instances, std::string_view instanceId);

  // Shows the time left on `label` each frame while `slot` still holds `view`, then calls `finish` once.
  static Task countDown(std::weak_ptr<State> weak, SceneObject State::*slot, SceneObject view,
                        SceneObject label, std::string prefix, double seconds, void (State::*finish)());
  static void setText(SceneObject label, const std::string& text);
};

}  // namespace pulp
