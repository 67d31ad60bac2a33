/*
 * Connects the ads SDK's events to the manager and turns each one into log text. When onEnable
 * calls subscribeEvents, every event gets a small lambda that forwards its arguments to the member
 * handler of the matching name, and the resulting subscriptions collect in subscriptions_. That
 * shared member decides how long the manager listens: onDisable, onDestroy and the duplicate
 * branch of onStart clear it. Control then runs from the SDK through the lambda to the handler and
 * on to Log. Only the plain rewarded-video event goes further, into RewardUser, so it is the one
 * place here where an event changes the coins.
 */
#include <string>

#include "ads/AdManager.h"
#include "platform/Log.h"

// The handlers of the ads SDK's events: one log line each, and the reward for a watched video.
namespace pulp {
namespace {

// Gives the capitalised words that onApplicationPause in the same class also logs; std::to_string
// on a bool would print 1 or 0 instead.
std::string flag(bool value) {
  return value ? "True" : "False";
}

}  // namespace

// Only adds to subscriptions_ and never empties it, so the caller has to clear it first, as
// onEnable does. Two sets of handlers on one manager would log each event twice and pay 10 coins
// instead of 5 for one video. Each lambda holds a plain `this`, which does not keep the manager
// alive, so the subscriptions must be cleared before the manager is freed.
void AdManager::subscribeEvents() {
  // The events are reached through the class, not through the object that Ads::sdk() returns.
  // Subscribing therefore does not depend on the init call in onStart, and the handlers can
  // already be in place when that call is made.
  AdsEvents& events = AdsSdk::events();
  subscriptions_.add(events.rewardedVideoAdOpened.subscribe([this] { RewardedVideoAdOpenedEvent(); }));
  subscriptions_.add(events.rewardedVideoAdClosed.subscribe([this] { RewardedVideoAdClosedEvent(); }));
  subscriptions_.add(events.rewardedVideoAvailabilityChanged.subscribe(
      [this](bool available) { RewardedVideoAvailabilityChangedEvent(available); }));
  subscriptions_.add(events.rewardedVideoAdStarted.subscribe([this] { RewardedVideoAdStartedEvent(); }));
  subscriptions_.add(events.rewardedVideoAdEnded.subscribe([this] { RewardedVideoAdEndedEvent(); }));
  // The one subscription that leads to coins. The placement is passed on by reference for the
  // duration of the call and is not stored.
  subscriptions_.add(events.rewardedVideoAdRewarded.subscribe(
      [this](const AdsRewardPlacement& placement) { RewardedVideoAdRewardedEvent(placement); }));
  subscriptions_.add(events.rewardedVideoAdShowFailed.subscribe(
      [this](const AdsError& error) { RewardedVideoAdShowFailedEvent(error); }));
  subscriptions_.add(events.rewardedVideoAdClicked.subscribe(
      [this](const AdsRewardPlacement& placement) { RewardedVideoAdClickedEvent(placement); }));
  // The DemandOnly events carry the id of the ad instance they concern. The handlers copy it into
  // the log line, which is what tells the instances apart there.
  subscriptions_.add(events.rewardedVideoAdOpenedDemandOnly.subscribe(
      [this](const std::string& instanceId) { RewardedVideoAdOpenedDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.rewardedVideoAdClosedDemandOnly.subscribe(
      [this](const std::string& instanceId) { RewardedVideoAdClosedDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.rewardedVideoAdLoadedDemandOnly.subscribe(
      [this](const std::string& instanceId) { RewardedVideoAdLoadedDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.rewardedVideoAdRewardedDemandOnly.subscribe(
      [this](const std::string& instanceId) { RewardedVideoAdRewardedDemandOnlyEvent(instanceId); }));
  // Events with two arguments deliver the instance id first and the error second; the lambda and
  // the handler keep that order.
  subscriptions_.add(events.rewardedVideoAdShowFailedDemandOnly.subscribe(
      [this](const std::string& instanceId, const AdsError& error) {
        RewardedVideoAdShowFailedDemandOnlyEvent(instanceId, error);
      }));
  subscriptions_.add(events.rewardedVideoAdClickedDemandOnly.subscribe(
      [this](const std::string& instanceId) { RewardedVideoAdClickedDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.rewardedVideoAdLoadFailedDemandOnly.subscribe(
      [this](const std::string& instanceId, const AdsError& error) {
        RewardedVideoAdLoadFailedDemandOnlyEvent(instanceId, error);
      }));
  subscriptions_.add(events.offerwallClosed.subscribe([this] { OfferwallClosedEvent(); }));
  subscriptions_.add(events.offerwallOpened.subscribe([this] { OfferwallOpenedEvent(); }));
  subscriptions_.add(events.offerwallShowFailed.subscribe(
      [this](const AdsError& error) { OfferwallShowFailedEvent(error); }));
  subscriptions_.add(events.offerwallAdCredited.subscribe(
      [this](const AdsCredits& credits) { OfferwallAdCreditedEvent(credits); }));
  subscriptions_.add(events.getOfferwallCreditsFailed.subscribe(
      [this](const AdsError& error) { GetOfferwallCreditsFailedEvent(error); }));
  subscriptions_.add(
      events.offerwallAvailable.subscribe([this](bool available) { OfferwallAvailableEvent(available); }));
  // These handlers keep no state about the interstitial: ShowInterstitial asks the SDK whether one
  // is ready instead of remembering the ready event.
  subscriptions_.add(events.interstitialAdReady.subscribe([this] { InterstitialAdReadyEvent(); }));
  subscriptions_.add(events.interstitialAdLoadFailed.subscribe(
      [this](const AdsError& error) { InterstitialAdLoadFailedEvent(error); }));
  subscriptions_.add(
      events.interstitialAdShowSucceeded.subscribe([this] { InterstitialAdShowSucceededEvent(); }));
  subscriptions_.add(events.interstitialAdShowFailed.subscribe(
      [this](const AdsError& error) { InterstitialAdShowFailedEvent(error); }));
  subscriptions_.add(events.interstitialAdClicked.subscribe([this] { InterstitialAdClickedEvent(); }));
  subscriptions_.add(events.interstitialAdOpened.subscribe([this] { InterstitialAdOpenedEvent(); }));
  subscriptions_.add(events.interstitialAdClosed.subscribe([this] { InterstitialAdClosedEvent(); }));
  subscriptions_.add(events.interstitialAdReadyDemandOnly.subscribe(
      [this](const std::string& instanceId) { InterstitialAdReadyDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.interstitialAdLoadFailedDemandOnly.subscribe(
      [this](const std::string& instanceId, const AdsError& error) {
        InterstitialAdLoadFailedDemandOnlyEvent(instanceId, error);
      }));
  subscriptions_.add(events.interstitialAdShowFailedDemandOnly.subscribe(
      [this](const std::string& instanceId, const AdsError& error) {
        InterstitialAdShowFailedDemandOnlyEvent(instanceId, error);
      }));
  subscriptions_.add(events.interstitialAdClickedDemandOnly.subscribe(
      [this](const std::string& instanceId) { InterstitialAdClickedDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.interstitialAdOpenedDemandOnly.subscribe(
      [this](const std::string& instanceId) { InterstitialAdOpenedDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.interstitialAdClosedDemandOnly.subscribe(
      [this](const std::string& instanceId) { InterstitialAdClosedDemandOnlyEvent(instanceId); }));
  subscriptions_.add(events.bannerAdLoaded.subscribe([this] { BannerAdLoadedEvent(); }));
  subscriptions_.add(
      events.bannerAdLoadFailed.subscribe([this](const AdsError& error) { BannerAdLoadFailedEvent(error); }));
  subscriptions_.add(events.bannerAdClicked.subscribe([this] { BannerAdClickedEvent(); }));
  subscriptions_.add(events.bannerAdScreenPresented.subscribe([this] { BannerAdScreenPresentedEvent(); }));
  subscriptions_.add(events.bannerAdScreenDismissed.subscribe([this] { BannerAdScreenDismissedEvent(); }));
  subscriptions_.add(events.bannerAdLeftApplication.subscribe([this] { BannerAdLeftApplicationEvent(); }));
}

void AdManager::RewardedVideoAdOpenedEvent() {
  Log::line("talvo-script: I got RewardedVideoAdOpenedEvent");
}

// Closing the video pays nothing. Payment hangs on the rewarded event alone, so it does not matter
// here whether that event comes before or after this one.
void AdManager::RewardedVideoAdClosedEvent() {
  Log::line("talvo-script: I got RewardedVideoAdClosedEvent");
}

// The value is logged and not kept, because IsRewardAvailable asks the SDK afresh on each call.
// With true the line ends in "value = True".
void AdManager::RewardedVideoAvailabilityChangedEvent(bool available) {
  Log::line(std::string("talvo-script: I got RewardedVideoAvailabilityChangedEvent, value = ") +
            flag(available));
}

void AdManager::RewardedVideoAdStartedEvent() {
  Log::line("talvo-script: I got RewardedVideoAdStartedEvent");
}

void AdManager::RewardedVideoAdEndedEvent() {
  Log::line("talvo-script: I got RewardedVideoAdEndedEvent");
}

// Logs before paying, so the line with the SDK's figures is written before the coins change. A
// placement with amount 20 logs "amount = 20", and RewardUser then adds its own fixed
// kRewardCoins. RewardUser checks standIn first, which lets the call through as long as this
// manager has its scene object.
void AdManager::RewardedVideoAdRewardedEvent(const AdsRewardPlacement& placement) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdRewardedEvent, amount = ") +
            std::to_string(placement.rewardAmount) + " name = " + placement.rewardName);
  // The reported amount is only logged: a watched video always pays 5.
  RewardUser();
}

// Only reports the failure: no coins are paid and no other video is requested. A code of 7 appears
// as "code :  7", with two spaces after the colon.
void AdManager::RewardedVideoAdShowFailedEvent(const AdsError& error) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdShowFailedEvent, code :  ") +
            std::to_string(error.code) + ", description : " + error.description);
}

void AdManager::RewardedVideoAdClickedEvent(const AdsRewardPlacement& placement) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdClickedEvent, name = ") + placement.rewardName);
}

void AdManager::RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdOpenedDemandOnlyEvent for instance: ") +
            instanceId);
}

void AdManager::RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdClosedDemandOnlyEvent for instance: ") +
            instanceId);
}

void AdManager::RewardedVideoAdLoadedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdLoadedDemandOnlyEvent for instance: ") +
            instanceId);
}

// Unlike the plain rewarded event, this one does not call RewardUser, so it leaves the coins as
// they are.
void AdManager::RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdRewardedDemandOnlyEvent for instance: ") +
            instanceId);
}

void AdManager::RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId,
                                                         const AdsError& error) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdShowFailedDemandOnlyEvent for instance: ") +
            instanceId + ", code :  " + std::to_string(error.code) + ", description : " + error.description);
}

void AdManager::RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdClickedDemandOnlyEvent for instance: ") +
            instanceId);
}

void AdManager::RewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                         const AdsError& error) {
  Log::line(std::string("talvo-script: I got RewardedVideoAdLoadFailedDemandOnlyEvent for instance: ") +
            instanceId + ", code :  " + std::to_string(error.code) + ", description : " + error.description);
}

void AdManager::OfferwallClosedEvent() {
  Log::line("I got OfferwallClosedEvent");
}

void AdManager::OfferwallOpenedEvent() {
  Log::line("I got OfferwallOpenedEvent");
}

void AdManager::OfferwallShowFailedEvent(const AdsError& error) {
  Log::line(std::string("I got OfferwallShowFailedEvent, code :  ") + std::to_string(error.code) +
            ", description : " + error.description);
}

// Reports the credits only; the game's own coins are not touched.
void AdManager::OfferwallAdCreditedEvent(const AdsCredits& credits) {
  // A record without either value stops here: the missing key goes to the error log, nothing else happens.
  const auto current = credits.find("credits");
  const auto total = credits.find("totalCredits");
  // Both lookups are tested before either is read, since going through an end iterator is
  // undefined behaviour.
  if (current == credits.end() || total == credits.end()) {
    // One name is reported even when both keys are missing: "credits" is tested first, so
    // "totalCredits" is named only when "credits" was found.
    Log::error(std::string("OfferwallAdCreditedEvent: the credits record has no \"") +
               (current == credits.end() ? "credits" : "totalCredits") + "\"");
    return;
  }
  // Both values are joined to the line as they stand, with no conversion to numbers. For values 20
  // and 120 it reads "current credits = 20 totalCredits = 120".
  Log::line("I got OfferwallAdCreditedEvent, current credits = " + current->second +
            " totalCredits = " + total->second);
}

void AdManager::GetOfferwallCreditsFailedEvent(const AdsError& error) {
  Log::line(std::string("I got GetOfferwallCreditsFailedEvent, code :  ") + std::to_string(error.code) +
            ", description : " + error.description);
}

void AdManager::OfferwallAvailableEvent(bool available) {
  Log::line(std::string("I got OfferwallAvailableEvent, value = ") + flag(available));
}

void AdManager::InterstitialAdReadyEvent() {
  Log::line("talvo-script: I got InterstitialAdReadyEvent");
}

// Does not retry. The next ShowInterstitial call that finds none ready makes a new request. This
// line writes "code: " with one space, while the show failure below writes "code :  ", so a log
// search for codes has to allow for both forms.
void AdManager::InterstitialAdLoadFailedEvent(const AdsError& error) {
  Log::line(std::string("talvo-script: I got InterstitialAdLoadFailedEvent, code: ") +
            std::to_string(error.code) + ", description : " + error.description);
}

void AdManager::InterstitialAdShowSucceededEvent() {
  Log::line("talvo-script: I got InterstitialAdShowSucceededEvent");
}

void AdManager::InterstitialAdShowFailedEvent(const AdsError& error) {
  Log::line(std::string("talvo-script: I got InterstitialAdShowFailedEvent, code :  ") +
            std::to_string(error.code) + ", description : " + error.description);
}

void AdManager::InterstitialAdClickedEvent() {
  Log::line("talvo-script: I got InterstitialAdClickedEvent");
}

void AdManager::InterstitialAdOpenedEvent() {
  Log::line("talvo-script: I got InterstitialAdOpenedEvent");
}

// Does not load a follow-up ad; that waits for a ShowInterstitial call that finds none ready, or
// for LoadADs.
void AdManager::InterstitialAdClosedEvent() {
  Log::line("talvo-script: I got InterstitialAdClosedEvent");
}

void AdManager::InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got InterstitialAdReadyDemandOnlyEvent for instance: ") +
            instanceId);
}

// Puts the id, the code and the description on one line. Instance "0" with code 7 gives "for
// instance: 0, error code: 7,error description : " and then the text, with no space after the
// second comma.
void AdManager::InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                        const AdsError& error) {
  Log::line(std::string("talvo-script: I got InterstitialAdLoadFailedDemandOnlyEvent for instance: ") +
            instanceId + ", error code: " + std::to_string(error.code) +
            ",error description : " + error.description);
}

void AdManager::InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId,
                                                        const AdsError& error) {
  Log::line(std::string("talvo-script: I got InterstitialAdShowFailedDemandOnlyEvent for instance: ") +
            instanceId + ", error code :  " + std::to_string(error.code) +
            ",error description : " + error.description);
}

void AdManager::InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got InterstitialAdClickedDemandOnlyEvent for instance: ") +
            instanceId);
}

void AdManager::InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got InterstitialAdOpenedDemandOnlyEvent for instance: ") +
            instanceId);
}

void AdManager::InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId) {
  Log::line(std::string("talvo-script: I got InterstitialAdClosedDemandOnlyEvent for instance: ") +
            instanceId);
}

void AdManager::BannerAdLoadedEvent() {
  Log::line("talvo-script: I got BannerAdLoadedEvent");
}

// Does not ask for the banner again. The request is made in LoadADs, which also requests an
// interstitial, so calling it from here would trigger both loads.
void AdManager::BannerAdLoadFailedEvent(const AdsError& error) {
  Log::line(std::string("talvo-script: I got BannerAdLoadFailedEvent, code: ") + std::to_string(error.code) +
            ", description : " + error.description);
}

void AdManager::BannerAdClickedEvent() {
  Log::line("talvo-script: I got BannerAdClickedEvent");
}

void AdManager::BannerAdScreenPresentedEvent() {
  Log::line("talvo-script: I got BannerAdScreenPresentedEvent");
}

void AdManager::BannerAdScreenDismissedEvent() {
  Log::line("talvo-script: I got BannerAdScreenDismissedEvent");
}

// Only notes that the event came. Telling the SDK about a pause or a return is left to
// onApplicationPause, which has its own trigger.
void AdManager::BannerAdLeftApplicationEvent() {
  Log::line("talvo-script: I got BannerAdLeftApplicationEvent");
}

}  // namespace pulp
