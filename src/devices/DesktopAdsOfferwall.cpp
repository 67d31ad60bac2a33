// The offerwall of the desktop ads network: reported available once init completes, shown as a full-screen
// page whose offer credits the player when the page stays open to the offer's end, and a credits query.
#include <string>
#include <utility>

#include "devices/DesktopAdsNetworkState.h"
#include "platform/Component.h"
#include "platform/Log.h"

namespace pulp {
namespace {

AdsCredits creditsRecord(std::int32_t credits, std::int32_t total) {
  return AdsCredits{{"credits", std::to_string(credits)}, {"totalCredits", std::to_string(total)}};
}

}  // namespace

// Whether the offerwall has offers: decided at init and, while it has none, again a while later. The event
// reports each change, the first answer included.
void DesktopAdsNetwork::State::refreshOfferwall() {
  const bool available = !extraFails(config.loadFailureRate);
  if (offerwallAvailable != available) {
    offerwallAvailable = available;
    events().offerwallAvailable.raise(available);
  }
  if (!available) after(config.offerwallRetrySeconds, [](State& s) { s.refreshOfferwall(); });
}

void DesktopAdsNetwork::State::closeOfferwallNow() {
  if (!offerwallView) return;
  offerwallView.destroy();
  offerwallView = offerTimeLeftLabel = {};  // an offer left before its end pays nothing
  events().offerwallClosed.raise();
}

void DesktopAdsNetwork::State::finishOffer() {
  totalCredits += config.offerCredits;
  counters.creditsEarned += config.offerCredits;
  setText(offerTimeLeftLabel, "Credits earned!");
  events().offerwallAdCredited.raise(creditsRecord(config.offerCredits, totalCredits));
}

bool DesktopAdsNetwork::isOfferwallAvailable() const {
  const State& s = *state_;
  return s.initDone() && s.offerwallAvailable.value_or(false);
}

void DesktopAdsNetwork::showOfferwall() {
  State& s = *state_;
  if (!s.ensureDriver("offerwall show")) return;
  auto fail = [&s](AdsError error) {
    ++s.counters.offerwallShowFailures;
    s.post([error = std::move(error)] { events().offerwallShowFailed.raise(error); });
  };
  if (!isOfferwallAvailable()) return fail({kAdsNotReady, "the offerwall is not available"});
  if (s.fullScreenShowing()) return fail({kAdsAlreadyShowing, "another ad is on screen"});
  if (s.extraFails(s.config.showFailureRate))
    return fail({kAdsShowFailed, "the offerwall could not be shown"});
  DesktopAdControl* control = nullptr;
  s.offerwallView =
      makeOfferwallView(s.config.look, s.config.pages, s.config.offerCredits, control, s.offerTimeLeftLabel);
  s.wire(control, &State::closeOfferwallNow, {});
  ++s.counters.offerwallShows;
  s.post([] { events().offerwallOpened.raise(); });
  Component::startTaskOwnedBy(
      s.offerwallView, State::countDown(state_, &State::offerwallView, s.offerwallView, s.offerTimeLeftLabel,
                                        "Credits in ", s.config.offerSeconds, &State::finishOffer));
}

// Answers with the credits not reported yet (none: an offer reports its own at its end) and the total.
void DesktopAdsNetwork::getOfferwallCredits() {
  State& s = *state_;
  if (!s.ensureDriver("offerwall credits query")) return;
  if (!s.initDone()) {
    ++s.counters.creditQueryFailures;
    s.post([] {
      events().getOfferwallCreditsFailed.raise(
          AdsError{kAdsNotInitialised, "the network is not initialised"});
    });
    return;
  }
  s.after(s.config.creditsQuerySeconds, [](State& state) {
    if (state.extraFails(state.config.loadFailureRate)) {
      ++state.counters.creditQueryFailures;
      events().getOfferwallCreditsFailed.raise(
          AdsError{kAdsRequestFailed, "the credits query got no answer"});
      return;
    }
    events().offerwallAdCredited.raise(creditsRecord(0, state.totalCredits));
  });
}

bool DesktopAdsNetwork::closeOfferwall() {
  if (!isShowingOfferwall()) return false;
  state_->closeOfferwallNow();
  return true;
}

bool DesktopAdsNetwork::isShowingOfferwall() const {
  return state_->offerwallView.alive();
}

SceneObject DesktopAdsNetwork::offerwallView() const {
  return state_->offerwallView;
}

}  // namespace pulp
