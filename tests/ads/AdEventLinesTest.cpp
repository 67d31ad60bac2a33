/*
 * Raises the ads SDK's events by hand on a running game and checks what the ad manager's handlers
 * do with them. A table pairs each event with the exact log line and the change in coins it must
 * cause; one loop plays the table against a single manager. Two further tests cover a credits
 * record with a value missing, and a reward paid into an absent or nearly full balance. Each test
 * has to start the game and step it once first, because the handlers belong to the live manager.
 * The coin balance in the store carries over from one raise to the next.
 */
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/AdsSdk.h"

namespace pulp::test {
namespace {

// One row of the table. The raise function takes the event set as a parameter, so a row can be
// built before the game runs and is applied to the live events later.
struct EventCase {
  // Names the row in a failure message through SCOPED_TRACE.
  const char* what;
  std::function<void(AdsEvents&)> raise;
  std::string line;
  // Zero by default, so a row that leaves it out also asserts that its event pays nothing.
  std::int32_t coins = 0;  // change of "Coins"
};

// The negative code shows that the sign survives into the line, as in "code :  -7".
const AdsError kError{-7, "boom"};
// With an empty description the expected line ends in "description : " and its trailing space, so
// trimming a line in the handler would fail its row.
const AdsError kEmptyError{42, ""};
// The amount is 100 so that it can't be mistaken for the 5 coins paid: a handler that paid the
// reported amount would change the balance by 100 and fail.
const AdsRewardPlacement kPlacement{"Home", "Coins", 100};

// Every SDK event, the one line its handler writes and the coins it pays. Mind the spacing of the pieces.
std::vector<EventCase> eventCases() {
  // The texts are compared character for character, and their punctuation differs between
  // handlers: most failures have "code :  -7" with two spaces, while an interstitial or banner
  // load failure has "code: -7". Making them uniform here would break the match.
  return {
      {"rewarded opened", [](AdsEvents& e) { e.rewardedVideoAdOpened.raise(); },
       "talvo-script: I got RewardedVideoAdOpenedEvent"},
      {"rewarded closed", [](AdsEvents& e) { e.rewardedVideoAdClosed.raise(); },
       "talvo-script: I got RewardedVideoAdClosedEvent"},
      {"availability", [](AdsEvents& e) { e.rewardedVideoAvailabilityChanged.raise(true); },
       "talvo-script: I got RewardedVideoAvailabilityChangedEvent, value = True"},
      {"availability off", [](AdsEvents& e) { e.rewardedVideoAvailabilityChanged.raise(false); },
       "talvo-script: I got RewardedVideoAvailabilityChangedEvent, value = False"},
      {"started", [](AdsEvents& e) { e.rewardedVideoAdStarted.raise(); },
       "talvo-script: I got RewardedVideoAdStartedEvent"},
      {"ended", [](AdsEvents& e) { e.rewardedVideoAdEnded.raise(); },
       "talvo-script: I got RewardedVideoAdEndedEvent"},
      // The reported amount is only logged; a reward always pays 5.
      {"rewarded", [](AdsEvents& e) { e.rewardedVideoAdRewarded.raise(kPlacement); },
       "talvo-script: I got RewardedVideoAdRewardedEvent, amount = 100 name = Coins", 5},
      {"rewarded show failed", [](AdsEvents& e) { e.rewardedVideoAdShowFailed.raise(kError); },
       "talvo-script: I got RewardedVideoAdShowFailedEvent, code :  -7, description : boom"},
      {"rewarded clicked", [](AdsEvents& e) { e.rewardedVideoAdClicked.raise(kPlacement); },
       "talvo-script: I got RewardedVideoAdClickedEvent, name = Coins"},
      {"do opened", [](AdsEvents& e) { e.rewardedVideoAdOpenedDemandOnly.raise("r1"); },
       "talvo-script: I got RewardedVideoAdOpenedDemandOnlyEvent for instance: r1"},
      {"do closed", [](AdsEvents& e) { e.rewardedVideoAdClosedDemandOnly.raise("r1"); },
       "talvo-script: I got RewardedVideoAdClosedDemandOnlyEvent for instance: r1"},
      {"do loaded", [](AdsEvents& e) { e.rewardedVideoAdLoadedDemandOnly.raise("r1"); },
       "talvo-script: I got RewardedVideoAdLoadedDemandOnlyEvent for instance: r1"},
      // A demand-only reward pays nothing.
      {"do rewarded", [](AdsEvents& e) { e.rewardedVideoAdRewardedDemandOnly.raise("r1"); },
       "talvo-script: I got RewardedVideoAdRewardedDemandOnlyEvent for instance: r1"},
      {"do show failed", [](AdsEvents& e) { e.rewardedVideoAdShowFailedDemandOnly.raise("r1", kError); },
       "talvo-script: I got RewardedVideoAdShowFailedDemandOnlyEvent for instance: r1, code :  -7, "
       "description : boom"},
      {"do clicked", [](AdsEvents& e) { e.rewardedVideoAdClickedDemandOnly.raise("r1"); },
       "talvo-script: I got RewardedVideoAdClickedDemandOnlyEvent for instance: r1"},
      {"do load failed", [](AdsEvents& e) { e.rewardedVideoAdLoadFailedDemandOnly.raise("", kEmptyError); },
       "talvo-script: I got RewardedVideoAdLoadFailedDemandOnlyEvent for instance: , code :  42, "
       "description : "},
      // Offerwall lines carry no prefix.
      {"offerwall closed", [](AdsEvents& e) { e.offerwallClosed.raise(); }, "I got OfferwallClosedEvent"},
      {"offerwall opened", [](AdsEvents& e) { e.offerwallOpened.raise(); }, "I got OfferwallOpenedEvent"},
      {"offerwall show failed", [](AdsEvents& e) { e.offerwallShowFailed.raise(kError); },
       "I got OfferwallShowFailedEvent, code :  -7, description : boom"},
      {"offerwall credited",
       [](AdsEvents& e) {
         // Both keys are needed for a line to be written; the values are strings and appear in the
         // line unchanged, as 3 and 12.
         e.offerwallAdCredited.raise(AdsCredits{{"credits", "3"}, {"totalCredits", "12"}});
       },
       "I got OfferwallAdCreditedEvent, current credits = 3 totalCredits = 12"},
      {"credits failed", [](AdsEvents& e) { e.getOfferwallCreditsFailed.raise(kError); },
       "I got GetOfferwallCreditsFailedEvent, code :  -7, description : boom"},
      {"offerwall available", [](AdsEvents& e) { e.offerwallAvailable.raise(false); },
       "I got OfferwallAvailableEvent, value = False"},
      {"interstitial ready", [](AdsEvents& e) { e.interstitialAdReady.raise(); },
       "talvo-script: I got InterstitialAdReadyEvent"},
      {"interstitial load failed", [](AdsEvents& e) { e.interstitialAdLoadFailed.raise(kError); },
       "talvo-script: I got InterstitialAdLoadFailedEvent, code: -7, description : boom"},
      {"interstitial shown", [](AdsEvents& e) { e.interstitialAdShowSucceeded.raise(); },
       "talvo-script: I got InterstitialAdShowSucceededEvent"},
      {"interstitial show failed", [](AdsEvents& e) { e.interstitialAdShowFailed.raise(kEmptyError); },
       "talvo-script: I got InterstitialAdShowFailedEvent, code :  42, description : "},
      {"interstitial clicked", [](AdsEvents& e) { e.interstitialAdClicked.raise(); },
       "talvo-script: I got InterstitialAdClickedEvent"},
      {"interstitial opened", [](AdsEvents& e) { e.interstitialAdOpened.raise(); },
       "talvo-script: I got InterstitialAdOpenedEvent"},
      {"interstitial closed", [](AdsEvents& e) { e.interstitialAdClosed.raise(); },
       "talvo-script: I got InterstitialAdClosedEvent"},
      {"do ready", [](AdsEvents& e) { e.interstitialAdReadyDemandOnly.raise("i9"); },
       "talvo-script: I got InterstitialAdReadyDemandOnlyEvent for instance: i9"},
      {"do i load failed", [](AdsEvents& e) { e.interstitialAdLoadFailedDemandOnly.raise("i9", kError); },
       "talvo-script: I got InterstitialAdLoadFailedDemandOnlyEvent for instance: i9, error code: -7,error "
       "description : boom"},
      {"do i show failed",
       [](AdsEvents& e) { e.interstitialAdShowFailedDemandOnly.raise("i9", kEmptyError); },
       "talvo-script: I got InterstitialAdShowFailedDemandOnlyEvent for instance: i9, error code :  42,error "
       "description : "},
      {"do i clicked", [](AdsEvents& e) { e.interstitialAdClickedDemandOnly.raise("i9"); },
       "talvo-script: I got InterstitialAdClickedDemandOnlyEvent for instance: i9"},
      {"do i opened", [](AdsEvents& e) { e.interstitialAdOpenedDemandOnly.raise("i9"); },
       "talvo-script: I got InterstitialAdOpenedDemandOnlyEvent for instance: i9"},
      {"do i closed", [](AdsEvents& e) { e.interstitialAdClosedDemandOnly.raise("i9"); },
       "talvo-script: I got InterstitialAdClosedDemandOnlyEvent for instance: i9"},
      {"banner loaded", [](AdsEvents& e) { e.bannerAdLoaded.raise(); },
       "talvo-script: I got BannerAdLoadedEvent"},
      {"banner load failed", [](AdsEvents& e) { e.bannerAdLoadFailed.raise(kError); },
       "talvo-script: I got BannerAdLoadFailedEvent, code: -7, description : boom"},
      {"banner clicked", [](AdsEvents& e) { e.bannerAdClicked.raise(); },
       "talvo-script: I got BannerAdClickedEvent"},
      {"banner presented", [](AdsEvents& e) { e.bannerAdScreenPresented.raise(); },
       "talvo-script: I got BannerAdScreenPresentedEvent"},
      {"banner dismissed", [](AdsEvents& e) { e.bannerAdScreenDismissed.raise(); },
       "talvo-script: I got BannerAdScreenDismissedEvent"},
      {"banner left", [](AdsEvents& e) { e.bannerAdLeftApplication.raise(); },
       "talvo-script: I got BannerAdLeftApplicationEvent"},
  };
}

// Adds nothing to AdsTest; it gives these tests a suite name of their own.
class AdEventLinesTest : public AdsTest {};

// All rows run against one manager without a restart, so a handler that disturbed later events
// would show up too.
TEST_F(AdEventLinesTest, EveryEventWritesItsOneLineAndOnlyAWatchedVideoPays) {
  startGame();
  engine->step();  // the manager's start-up step: it is the live one now
  ASSERT_TRUE(AdManager::Instance);
  // Checked before the loop: a total that differs from the number of events means a handler is
  // missing or subscribed twice, which the rows would otherwise report as many separate failures.
  ASSERT_EQ(AdsSdk::events().subscriberTotal(), AdsEvents::kCount);
  store.setInt("Coins", 10);
  for (const auto& c : eventCases()) {
    SCOPED_TRACE(c.what);
    // Start-up and the previous row have logged lines of their own, so the log must be empty
    // before the raise.
    lines.clear();
    // The balance isn't reset between rows: it goes from 10 to 15 at the "rewarded" row and stays
    // there. Comparing with the value just before the raise keeps the rows independent of their
    // order.
    const std::int32_t before = coins();
    c.raise(AdsSdk::events());
    // Comparing the whole list catches an extra line as well as a wrong or absent one.
    EXPECT_EQ(managerLines(), std::vector<std::string>{c.line});
    EXPECT_EQ(coins() - before, c.coins);
  }
}

TEST_F(AdEventLinesTest, ACreditsRecordWithoutAValueWritesNoLineAndOneError) {
  startGame();
  engine->step();
  // The three records lack the total, the current credits and both. The handler must reject each
  // of them before it writes, so that no half-built line gets out.
  for (const AdsCredits& credits :
       {AdsCredits{{"credits", "3"}}, AdsCredits{{"totalCredits", "3"}}, AdsCredits{}}) {
    lines.clear();
    // Cleared for each record, so the single error expected below belongs to this raise and not to
    // an earlier one.
    errors.clear();
    AdsSdk::events().offerwallAdCredited.raise(credits);
    EXPECT_TRUE(managerLines().empty());
    EXPECT_EQ(errors.size(), 1u);
  }
}

TEST_F(AdEventLinesTest, ARewardWithNoCoinsKeyStoresFive) {
  startGame();
  engine->step();
  // Start-up must not create the key, otherwise this would no longer test a reward paid into an
  // absent balance, which counts as 0 and gives 0 + 5 = 5.
  ASSERT_FALSE(store.hasKey("Coins"));
  AdsSdk::events().rewardedVideoAdRewarded.raise(kPlacement);
  EXPECT_EQ(coins(), 5);
  // A balance edited up to the largest stored number stays there.
  store.setInt("Coins", std::numeric_limits<std::int32_t>::max() - 2);
  // The balance is 2147483645, so adding 5 would give 2147483650, three above the 32-bit maximum.
  // The result has to stop at 2147483647 and not wrap to a negative number.
  AdsSdk::events().rewardedVideoAdRewarded.raise(kPlacement);
  EXPECT_EQ(coins(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace pulp::test
