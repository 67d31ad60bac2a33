// Demand-only interstitials and rewarded videos of the desktop ads network: each instance, named by its id,
// loads only when asked (before init: once init completes) and shows on the same overlays as the other kind.
#include <string>
#include <utility>

#include "devices/DesktopAdsNetworkState.h"
#include "platform/Component.h"

namespace pulp {

// Looks the id up without operator[], so asking about an unknown instance adds nothing to the map.
// A missing entry counts as Empty, which is why a failed load or a show resets an instance just by
// erasing it.
DesktopAdsNetwork::State::Load DesktopAdsNetwork::State::stateOf(const Instances& instances,
                                                                 std::string_view instanceId) {
  const auto found = instances.find(instanceId);
  return found == instances.end() ? Load::Empty : found->second;
}

void DesktopAdsNetwork::State::startDemandInterstitialLoad(const std::string& instanceId) {
  demandInterstitials[instanceId] = Load::Loading;
  // The id is captured by copy: the reference passed in may be a map key, or a caller's local
  // string that is gone by the time the delay ends.
  after(config.interstitialLoadSeconds, [instanceId](State& s) {
    if (s.extraFails(s.config.loadFailureRate)) {
      s.demandInterstitials.erase(instanceId);
      ++s.counters.demandOnlyLoadFailures;
      events().interstitialAdLoadFailedDemandOnly.raise(instanceId, AdsError{kAdsNoFill, "no fill"});
      return;
    }
    // State and counter change before the event is raised, so a handler that shows the ad at once
    // finds the instance Ready.
    s.demandInterstitials[instanceId] = Load::Ready;
    ++s.counters.demandOnlyLoads;
    events().interstitialAdReadyDemandOnly.raise(instanceId);
  });
}

// Takes the same steps as the interstitial load, on its own map, delay and events. After a failure
// nothing here tries again by itself.
void DesktopAdsNetwork::State::startDemandVideoLoad(const std::string& instanceId) {
  demandVideos[instanceId] = Load::Loading;
  after(config.rewardedLoadSeconds, [instanceId](State& s) {
    if (s.extraFails(s.config.loadFailureRate)) {
      s.demandVideos.erase(instanceId);
      ++s.counters.demandOnlyLoadFailures;
      events().rewardedVideoAdLoadFailedDemandOnly.raise(instanceId, AdsError{kAdsNoFill, "no fill"});
      return;
    }
    s.demandVideos[instanceId] = Load::Ready;
    ++s.counters.demandOnlyLoads;
    events().rewardedVideoAdLoadedDemandOnly.raise(instanceId);
  });
}

void DesktopAdsNetwork::State::loadQueuedDemandOnly() {
  for (const auto& [id, load] : demandInterstitials) {
    // Starting a load assigns to a key that is already there, so the map gains no entry while the
    // loop walks it.
    if (load == Load::Queued) startDemandInterstitialLoad(id);
  }
  for (const auto& [id, load] : demandVideos) {
    if (load == Load::Queued) startDemandVideoLoad(id);
  }
}

// Drops the Queued entries of both maps and reports one failure for each, leaving entries in
// another state untouched. A dropped instance is Empty again and can be requested anew.
void DesktopAdsNetwork::State::failQueuedDemandOnly(const AdsError& error) {
  auto failQueuedOf = [&](Instances& instances, AdsEvent<std::string, AdsError>& loadFailed) {
    std::erase_if(instances, [&](const auto& entry) {
      if (entry.second != Load::Queued) return false;
      ++counters.demandOnlyLoadFailures;
      // The id is copied because its entry is erased once the predicate returns true. Raising the
      // event right here would let a handler request a load and change the map in the middle of
      // the erase.
      post([&loadFailed, id = entry.first, error] { loadFailed.raise(id, error); });
      return true;
    });
  };
  failQueuedOf(demandInterstitials, events().interstitialAdLoadFailedDemandOnly);
  failQueuedOf(demandVideos, events().rewardedVideoAdLoadFailedDemandOnly);
}

// Decides by the init state whether a load request waits, fails or starts. `start` must be the
// State member that belongs to the map, so both ad kinds can share this logic. Only an Empty
// instance is acted on: with init done, repeating the request for a Ready one raises no second
// event.
void DesktopAdsNetwork::State::requestDemandLoad(Instances& instances, std::string_view instanceId,
                                                 void (State::*start)(const std::string&)) {
  const std::string id(instanceId);
  const bool idle = stateOf(instances, id) == Load::Empty;
  switch (init) {
    case Init::None:
    case Init::Starting:
      if (idle) instances[id] = Load::Queued;
      return;
    case Init::Failed:
      // Queued first, so that the failQueued call below has this request to deal with.
      if (idle) instances[id] = Load::Queued;
      failQueued();
      return;
    case Init::Done:
      if (idle) (this->*start)(id);
      return;
  }
}

void DesktopAdsNetwork::loadInterstitialDemandOnly(std::string_view instanceId) {
  State& s = *state_;
  if (!s.ensureDriver("demand-only interstitial load")) return;
  s.requestDemandLoad(s.demandInterstitials, instanceId, &State::startDemandInterstitialLoad);
}

bool DesktopAdsNetwork::isInterstitialReadyDemandOnly(std::string_view instanceId) const {
  const State& s = *state_;
  return s.initDone() && State::stateOf(s.demandInterstitials, instanceId) == State::Load::Ready;
}

// The refusals come before the erase, so a show asked for while another ad is on screen keeps the
// loaded instance Ready for a later try. Past the erase the instance is spent, even when the
// simulated failure strikes.
void DesktopAdsNetwork::showInterstitialDemandOnly(std::string_view instanceId) {
  State& s = *state_;
  if (!s.ensureDriver("demand-only interstitial show")) return;
  const std::string id(instanceId);
  auto fail = [&s, &id](AdsError error) {
    ++s.counters.demandOnlyShowFailures;
    s.post([id, error = std::move(error)] { events().interstitialAdShowFailedDemandOnly.raise(id, error); });
  };
  if (!isInterstitialReadyDemandOnly(id)) return fail({kAdsNotReady, "no interstitial is ready"});
  if (s.fullScreenShowing()) return fail({kAdsAlreadyShowing, "another ad is on screen"});
  s.demandInterstitials.erase(id);  // shown or failed, a loaded instance is used up
  if (s.extraFails(s.config.showFailureRate))
    return fail({kAdsShowFailed, "the interstitial could not be shown"});
  DesktopAdControl* control = nullptr;
  s.interstitialView = makeInterstitialView(s.config.look, control);
  // The view slot is shared with the ordinary interstitial, so the id is kept beside it.
  s.interstitialInstance = id;
  s.wire(control, &State::closeInterstitialNow, [id] { events().interstitialAdClickedDemandOnly.raise(id); });
  ++s.counters.demandOnlyShows;
  s.post([id] { events().interstitialAdOpenedDemandOnly.raise(id); });
}

void DesktopAdsNetwork::loadRewardedVideoDemandOnly(std::string_view instanceId) {
  State& s = *state_;
  if (!s.ensureDriver("demand-only rewarded video load")) return;
  s.requestDemandLoad(s.demandVideos, instanceId, &State::startDemandVideoLoad);
}

bool DesktopAdsNetwork::isRewardedVideoAvailableDemandOnly(std::string_view instanceId) const {
  const State& s = *state_;
  return s.initDone() && State::stateOf(s.demandVideos, instanceId) == State::Load::Ready && !s.videoView;
}

void DesktopAdsNetwork::showRewardedVideoDemandOnly(std::string_view instanceId) {
  State& s = *state_;
  if (!s.ensureDriver("demand-only rewarded video show")) return;
  const std::string id(instanceId);
  auto fail = [&s, &id](AdsError error) {
    ++s.counters.demandOnlyShowFailures;
    s.post([id, error = std::move(error)] { events().rewardedVideoAdShowFailedDemandOnly.raise(id, error); });
  };
  if (!isRewardedVideoAvailableDemandOnly(id)) return fail({kAdsNotReady, "no rewarded video is available"});
  // A video on screen already fails the availability check above, so this answer is for another
  // kind of full-screen ad.
  if (s.fullScreenShowing()) return fail({kAdsAlreadyShowing, "another ad is on screen"});
  s.demandVideos.erase(id);  // used up: the instance loads again only when asked
  if (s.extraFails(s.config.showFailureRate))
    return fail({kAdsShowFailed, "the rewarded video could not be shown"});
  DesktopAdControl* control = nullptr;
  s.videoView = makeRewardedVideoView(s.config.look, control, s.timeLeftLabel);
  s.videoInstance = id;
  s.wire(control, &State::closeVideoNow, [id] { events().rewardedVideoAdClickedDemandOnly.raise(id); });
  // A true value left over from an earlier video would make videoFinished report this one as
  // finished from the start.
  s.videoDone = false;
  ++s.counters.demandOnlyShows;
  s.post([id] { events().rewardedVideoAdOpenedDemandOnly.raise(id); });
  Component::startTaskOwnedBy(
      s.videoView, State::countDown(state_, &State::videoView, s.videoView, s.timeLeftLabel, "Reward in ",
                                    s.config.videoSeconds, &State::finishVideo));
}

}  // namespace pulp
