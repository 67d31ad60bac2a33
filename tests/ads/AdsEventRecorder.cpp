/*
 * Listens to the SDK's events and turns what each one carries into a short text for tests to
 * compare. The constructor hands every event to listen together with its name, and the text
 * overloads convert a payload, chosen by its type. Recording starts with construction, so an event
 * raised earlier isn't seen.
 */
#include "AdsEventRecorder.h"

namespace pulp::test {

// Each name repeats the member's spelling, and nothing links the two, so renaming an event means
// changing its string as well. An event left out of this list would go unrecorded without any
// error.
AdsEventRecorder::AdsEventRecorder() {
  AdsEvents& e = AdsSdk::events();
  listen(e.rewardedVideoAdOpened, "rewardedVideoAdOpened");
  listen(e.rewardedVideoAdClosed, "rewardedVideoAdClosed");
  listen(e.rewardedVideoAvailabilityChanged, "rewardedVideoAvailabilityChanged");
  listen(e.rewardedVideoAdStarted, "rewardedVideoAdStarted");
  listen(e.rewardedVideoAdEnded, "rewardedVideoAdEnded");
  listen(e.rewardedVideoAdRewarded, "rewardedVideoAdRewarded");
  listen(e.rewardedVideoAdShowFailed, "rewardedVideoAdShowFailed");
  listen(e.rewardedVideoAdClicked, "rewardedVideoAdClicked");
  listen(e.rewardedVideoAdOpenedDemandOnly, "rewardedVideoAdOpenedDemandOnly");
  listen(e.rewardedVideoAdClosedDemandOnly, "rewardedVideoAdClosedDemandOnly");
  listen(e.rewardedVideoAdLoadedDemandOnly, "rewardedVideoAdLoadedDemandOnly");
  listen(e.rewardedVideoAdRewardedDemandOnly, "rewardedVideoAdRewardedDemandOnly");
  listen(e.rewardedVideoAdShowFailedDemandOnly, "rewardedVideoAdShowFailedDemandOnly");
  listen(e.rewardedVideoAdClickedDemandOnly, "rewardedVideoAdClickedDemandOnly");
  listen(e.rewardedVideoAdLoadFailedDemandOnly, "rewardedVideoAdLoadFailedDemandOnly");
  listen(e.offerwallClosed, "offerwallClosed");
  listen(e.offerwallOpened, "offerwallOpened");
  listen(e.offerwallShowFailed, "offerwallShowFailed");
  listen(e.offerwallAdCredited, "offerwallAdCredited");
  listen(e.getOfferwallCreditsFailed, "getOfferwallCreditsFailed");
  listen(e.offerwallAvailable, "offerwallAvailable");
  listen(e.interstitialAdReady, "interstitialAdReady");
  listen(e.interstitialAdLoadFailed, "interstitialAdLoadFailed");
  listen(e.interstitialAdShowSucceeded, "interstitialAdShowSucceeded");
  listen(e.interstitialAdShowFailed, "interstitialAdShowFailed");
  listen(e.interstitialAdClicked, "interstitialAdClicked");
  listen(e.interstitialAdOpened, "interstitialAdOpened");
  listen(e.interstitialAdClosed, "interstitialAdClosed");
  listen(e.interstitialAdReadyDemandOnly, "interstitialAdReadyDemandOnly");
  listen(e.interstitialAdLoadFailedDemandOnly, "interstitialAdLoadFailedDemandOnly");
  listen(e.interstitialAdShowFailedDemandOnly, "interstitialAdShowFailedDemandOnly");
  listen(e.interstitialAdClickedDemandOnly, "interstitialAdClickedDemandOnly");
  listen(e.interstitialAdOpenedDemandOnly, "interstitialAdOpenedDemandOnly");
  listen(e.interstitialAdClosedDemandOnly, "interstitialAdClosedDemandOnly");
  listen(e.bannerAdLoaded, "bannerAdLoaded");
  listen(e.bannerAdLoadFailed, "bannerAdLoadFailed");
  listen(e.bannerAdClicked, "bannerAdClicked");
  listen(e.bannerAdScreenPresented, "bannerAdScreenPresented");
  listen(e.bannerAdScreenDismissed, "bannerAdScreenDismissed");
  listen(e.bannerAdLeftApplication, "bannerAdLeftApplication");
}

// Lower case, unlike the "True" and "False" in the manager's log lines.
std::string AdsEventRecorder::text(bool flag) {
  return flag ? "true" : "false";
}

// Passes the identifier through unchanged; an empty one gives an empty text.
std::string AdsEventRecorder::text(const std::string& instanceId) {
  return instanceId;
}

// Keeps the code and drops the description, so an error of -7 with "boom" becomes "-7" and a test
// doesn't depend on the wording.
std::string AdsEventRecorder::text(const AdsError& error) {
  return std::to_string(error.code);
}

// A reward of 100 "Coins" becomes "Coins 100"; the placement's other name is left out.
std::string AdsEventRecorder::text(const AdsRewardPlacement& placement) {
  return placement.rewardName + " " + std::to_string(placement.rewardAmount);
}

// Joins the pairs with single spaces in the container's own order, for instance "credits=3
// totalCredits=12". The separator is empty while the output is, so there's no leading space, and
// an empty record gives an empty text.
std::string AdsEventRecorder::text(const AdsCredits& credits) {
  std::string out;
  for (const auto& [key, value] : credits) out += (out.empty() ? "" : " ") + key + "=" + value;
  return out;
}

}  // namespace pulp::test
