/*
 * Drives the desktop ads network through game time and simulated taps, then compares the events it
 * raises with exact expected lists. The fixture subscribes to the shared AdsSdk events and notes
 * short words in `heard`, while the table-driven tests use an AdsEventRecorder that notes full
 * event names and arguments. Events arrive in the frame loop, so a test asks for something, runs
 * or steps the engine, and only then checks. The last test runs the whole game instead and checks
 * what the ad manager logs and that the coin balance stays put.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AdsEventRecorder.h"
#include "AdsTestSupport.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp::test {
namespace {

// The network on its own: an engine on an empty scene, the events recorded by a subscriber of the test.
class DesktopAdsNetworkTest : public ::testing::Test {
 protected:
  // The subscriptions are made before any network exists. They belong to the shared event set and
  // not to a network, so they keep working when a test replaces its network or engine.
  void SetUp() override {
    // Ordinary and error lines both go into `logged`, because the sink ignores the error flag.
    Log::setSink([this](std::string_view text, bool) { logged.emplace_back(text); });
    Log::setEcho(false);
    // A scene whose full-screen button would take every press that no ad takes first.
    scenes.scene("Empty", R"({"objects": [{"name": "Thing", "components": [
      {"type": "Image", "size": [540, 960]}, {"type": "Button"}]}]})");
    scenes.scene("Other", R"({"objects": []})");
    AdsEvents& e = AdsSdk::events();
    subscriptions.add(e.interstitialAdReady.subscribe([this] { heard.push_back("ready"); }));
    subscriptions.add(e.interstitialAdLoadFailed.subscribe(
        [this](const AdsError& error) { heard.push_back("load failed " + std::to_string(error.code)); }));
    subscriptions.add(e.interstitialAdOpened.subscribe([this] { heard.push_back("opened"); }));
    subscriptions.add(e.interstitialAdShowSucceeded.subscribe([this] { heard.push_back("shown"); }));
    subscriptions.add(e.interstitialAdShowFailed.subscribe(
        [this](const AdsError& error) { heard.push_back("show failed " + std::to_string(error.code)); }));
    subscriptions.add(e.interstitialAdClicked.subscribe([this] { heard.push_back("clicked"); }));
    subscriptions.add(e.interstitialAdClosed.subscribe([this] { heard.push_back("closed"); }));
    subscriptions.add(e.bannerAdLoaded.subscribe([this] { heard.push_back("banner"); }));
    subscriptions.add(e.bannerAdLoadFailed.subscribe(
        [this](const AdsError& error) { heard.push_back("banner failed " + std::to_string(error.code)); }));
    subscriptions.add(e.bannerAdClicked.subscribe([this] { heard.push_back("banner clicked"); }));
    subscriptions.add(e.rewardedVideoAvailabilityChanged.subscribe(
        [this](bool available) { heard.push_back(available ? "video on" : "video off"); }));
    subscriptions.add(e.rewardedVideoAdRewarded.subscribe(
        [this](const AdsRewardPlacement&) { heard.push_back("rewarded"); }));
    subscriptions.add(e.rewardedVideoAdClicked.subscribe(
        [this](const AdsRewardPlacement& p) { heard.push_back("video clicked " + p.rewardName); }));
  }
  void TearDown() override {
    // The engine and network are destroyed while the subscriptions and the log sink are still in
    // place. Both of those capture the fixture, so they have to be removed before it is gone.
    engine.reset();
    network.reset();
    subscriptions.clear();
    Log::setSink({});
    Log::setEcho(true);
  }
  // Leaves the network uninitialised, so that a test can make requests ahead of init. A failed
  // assertion here ends only this helper and not the test that called it.
  void start(DesktopAdsNetworkConfig config = {}) {
    network = makeDesktopAdsNetwork(std::move(config));
    engine = std::make_unique<Engine>(scenes.config());
    ASSERT_TRUE(engine->start());
  }
  // Initialises the network and runs until it is ready.
  void startReady(DesktopAdsNetworkConfig config = {}) {
    start(std::move(config));
    network->init("key");
    // The extra 0.05 seconds carries the run past the frame in which init completes.
    engine->run(network->config().initSeconds + 0.05);
    ASSERT_TRUE(network->initialised());
  }

  SceneFixture scenes;
  std::unique_ptr<DesktopAdsNetwork> network;
  std::unique_ptr<Engine> engine;
  // Its size is also the baseline for the subscriber count checked in
  // EachEventIsRaisedInItsSituation.
  AdsSubscriptions subscriptions;
  std::vector<std::string> heard;
  std::vector<std::string> logged;
};

// Requests made before init are kept, and their load delays count from the moment init completes.
// The checks fall at about 0.26, 0.71, 0.81 and 1.31 seconds. Init is done by the first, nothing
// has loaded by the second, the banner is in by the third, and the interstitial and the video are
// in by the fourth.
TEST_F(DesktopAdsNetworkTest, LoadsBeforeInitCompleteOnceItDoesAfterTheirDelay) {
  start();
  network->loadInterstitial();
  network->loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom);
  network->init("key");
  EXPECT_FALSE(network->initialised());
  engine->run(0.26);
  EXPECT_TRUE(network->initialised());
  engine->run(0.45);
  EXPECT_TRUE(heard.empty());
  engine->run(0.1);
  EXPECT_EQ(heard, std::vector<std::string>{"banner"});
  engine->run(0.5);
  EXPECT_EQ(heard, (std::vector<std::string>{"banner", "ready", "video on"}));
  EXPECT_EQ(network->counters().interstitialLoads, 1);
  // The test never asks for a rewarded video: the network starts that load by itself once it has
  // initialised.
  EXPECT_EQ(network->counters().rewardedLoads, 1);
}

TEST_F(DesktopAdsNetworkTest, TheInterstitialIsAMarkedFullScreenOverlayThatTakesEveryPress) {
  startReady();
  network->loadInterstitial();
  engine->run(1.05);
  // Drops the "ready" and "video on" words, so that the list below holds only what the show
  // raises.
  heard.clear();
  network->showInterstitial();
  SceneObject overlay = network->interstitialView();
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay.persistent());
  EXPECT_EQ(overlay.layer(), 1000);
  EXPECT_EQ(overlay.get<Image>()->sprite.assetPath(), "ui/ad_overlay.svg");
  SceneObject badge = overlay.findChild("AdBadge");
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge.get<TextLabel>()->text, "AD");
  EXPECT_EQ(badge.get<Image>()->sprite.assetPath(), "ui/ad_badge.svg");
  EXPECT_EQ(overlay.findChild("Close").get<Image>()->sprite.assetPath(), "ui/button_round_red.svg");
  EXPECT_EQ(overlay.findChild("Icon").get<Image>()->sprite.assetPath(), "ui/icon_close.svg");
  // Showing uses up the loaded ad at once, before its events have even been delivered.
  EXPECT_FALSE(network->isInterstitialReady());
  // The overlay exists as soon as the show call returns, but "opened" and "shown" wait for the
  // next frame.
  engine->step();
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "shown"}));

  // It survives a scene load; a press on the ad is a click on it, not on the scene below.
  Scenes::load("Other");
  engine->step();
  EXPECT_TRUE(overlay.alive());
  Scenes::load("Empty");
  engine->step();
  // The centre is covered both by the overlay and by the full-screen button of the "Empty" scene,
  // which was loaded again for this. The selected control shows which of the two took the press.
  engine->tap({0, 0});
  EXPECT_EQ(Ui::selectedControl(), overlay);
  EXPECT_EQ(heard.back(), "clicked");
  engine->tap(network->config().look.closePosition);
  EXPECT_EQ(heard.back(), "closed");
  EXPECT_FALSE(overlay.alive());
  // With the overlay already closed by the tap, there is nothing left to close and the call
  // returns false.
  EXPECT_FALSE(network->closeInterstitial());
}

TEST_F(DesktopAdsNetworkTest, FailuresAreReportedAsFailuresWithTheirCodes) {
  // A rate of 1 makes every load fail, yet init still succeeds, which startReady asserts.
  startReady({.loadFailureRate = 1});
  network->showInterstitial();  // nothing loaded
  network->loadInterstitial();
  network->loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom);
  engine->run(1.1);
  // The order follows the delays. The refused show needs only a frame, the banner fails after its
  // shorter load time, and the interstitial fails last. The failed rewarded load raises none of
  // the events the fixture listens to, so it is checked through its counter.
  EXPECT_EQ(heard, (std::vector<std::string>{"show failed 1002", "banner failed 1001", "load failed 1001"}));
  EXPECT_FALSE(network->isInterstitialReady());
  EXPECT_FALSE(network->isRewardedVideoAvailable());
  EXPECT_FALSE(network->bannerView());
  EXPECT_EQ(network->counters().rewardedLoadFailures, 1);

  // The failed rewarded load is tried again later, and succeeds once loads stop failing.
  network->setLoadFailureRate(0);
  // The retry wait runs from the failure, and the retried load then takes its own load time. The
  // additional second leaves room for that.
  engine->run(network->config().rewardedRetrySeconds + 1);
  EXPECT_TRUE(network->isRewardedVideoAvailable());
}

// An empty key makes init fail, and a load requested afterwards is answered with 1005 on the next
// frame, without waiting out the usual load delay.
TEST_F(DesktopAdsNetworkTest, InitWithoutAnAppKeyFailsEveryLoad) {
  start();
  network->init("");
  network->loadInterstitial();
  engine->step();
  EXPECT_FALSE(network->initialised());
  EXPECT_EQ(heard, std::vector<std::string>{"load failed 1005"});
}

TEST_F(DesktopAdsNetworkTest, TheBannerSitsAtTheBottomHidesAndTakesClicks) {
  startReady();
  network->hideBanner();  // hidden before it loads: it arrives hidden
  network->loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom);
  // The banner object is created even while hidden, so bannerView is valid although isBannerShown
  // is false. displayBanner then reveals that same object.
  engine->run(0.55);
  SceneObject banner = network->bannerView();
  ASSERT_TRUE(banner);
  EXPECT_FALSE(network->isBannerShown());
  network->displayBanner();
  EXPECT_TRUE(banner.persistent());
  EXPECT_EQ(banner.get<Image>()->sprite.assetPath(), "ui/banner_frame.svg");
  // The view is 960 high with its origin in the centre, so its bottom edge is at -480. A banner 75
  // high that rests on that edge has its centre at -442.5 and reaches up to -405, which is why a
  // tap at y = -440 lands on it.
  EXPECT_FLOAT_EQ(banner.worldPosition().y, -480 + 75.0f / 2);
  EXPECT_FLOAT_EQ(banner.get<Image>()->size.x, 480);
  engine->tap({0, -440});
  EXPECT_EQ(heard.back(), "banner clicked");
}

// The first show runs past its 2 seconds and pays once, even though it stays open for 3 seconds
// more. The later show is closed after about a frame and pays nothing, so the count of "rewarded"
// is still 1 at the end.
TEST_F(DesktopAdsNetworkTest, ARewardedVideoPaysOnlyAtItsEndAndNeverTwice) {
  startReady({.videoSeconds = 2});
  engine->run(1.05);
  ASSERT_TRUE(network->isRewardedVideoAvailable());
  heard.clear();
  network->showRewardedVideo();
  engine->tap({0, 0});  // a press on the video is a click
  EXPECT_EQ(heard.back(), "video clicked Coins");
  engine->run(2);
  EXPECT_TRUE(network->videoFinished());
  engine->run(3);
  EXPECT_TRUE(network->closeVideo());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded"), 1);
  // A second show while one is on screen is refused; closing starts the next load.
  engine->run(1.05);
  network->showRewardedVideo();
  network->showRewardedVideo();
  engine->step();
  // Only the second of the two calls is counted as a failure. The video that was already on screen
  // stays open, as the successful closeVideo below shows.
  EXPECT_EQ(network->counters().rewardedShowFailures, 1);
  EXPECT_TRUE(network->closeVideo());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded"), 1);
}

// Failures come from the network's own generator, started from the game's seed: a run replays exactly.
TEST_F(DesktopAdsNetworkTest, FailuresReplayFromTheSeed) {
  // Plays one session from the given seed and returns one letter for each load, R for ready and f
  // for failed. A new network is made each time, because the generator has to begin again from the
  // seed for two runs to match.
  auto outcomes = [this](std::uint64_t seed) {
    engine.reset();
    network.reset();
    heard.clear();
    startReady({.seed = seed, .interstitialLoadSeconds = 0.1, .loadFailureRate = 0.5});
    std::string pattern;
    for (int i = 0; i < 24; ++i) {
      network->loadInterstitial();
      engine->run(0.12);
      pattern += network->isInterstitialReady() ? 'R' : 'f';
      // A loaded interstitial is shown and closed before the next round. If it stayed ready, the
      // next round would read R whatever its own load did.
      if (network->isInterstitialReady()) {
        network->showInterstitial();
        network->closeInterstitial();
      }
    }
    return pattern;
  };
  const std::string first = outcomes(7);
  EXPECT_EQ(outcomes(7), first);
  // Both letters must occur in the 24 rounds. Otherwise two equal strings could simply mean that
  // the failure rate had no effect.
  EXPECT_NE(first.find('R'), std::string::npos);
  EXPECT_NE(first.find('f'), std::string::npos);
}

// SetUp makes no engine, so this network has no frame loop to answer from. Each request is dropped
// with one log line and raises no event, not even a failure.
TEST_F(DesktopAdsNetworkTest, WithNoEngineRequestsAreDroppedWithALine) {
  DesktopAdsNetwork alone;
  alone.init("key");
  alone.showRewardedVideo();
  EXPECT_EQ(logged,
            (std::vector<std::string>{"ads network: no engine running, init dropped",
                                      "ads network: no engine running, rewarded video show dropped"}));
  EXPECT_TRUE(heard.empty());
}

TEST_F(DesktopAdsNetworkTest, ANewEngineStartsANewSession) {
  startReady();
  network->loadInterstitial();
  engine->run(1.05);
  ASSERT_TRUE(network->isInterstitialReady());
  // The network outlives the engine here, but its session does not. The loaded interstitial is
  // gone as soon as the engine is, and under the new engine the network counts as uninitialised
  // until init is called again.
  engine.reset();
  EXPECT_FALSE(network->isInterstitialReady());
  engine = std::make_unique<Engine>(scenes.config());
  ASSERT_TRUE(engine->start());
  EXPECT_FALSE(network->initialised());
  network->init("key");
  engine->run(0.3);
  EXPECT_TRUE(network->initialised());
}

// What the player and the game do to the network in the situations below.
struct Drive {
  // Both members are references, so a Drive is valid only for the engine and network it was made
  // from. The tests that replace those in a loop make a new Drive in each round.
  DesktopAdsNetwork& ads;
  Engine& engine;
  void run(double seconds) const { engine.run(seconds); }
  void tap(Vec2 point) const { engine.tap(point); }
  void tapAd() const { tap({0, 0}); }
  // Interstitials, videos, the offerwall and the landing page all have their close button at this
  // one position, so the same tap serves each of them.
  void tapClose() const { tap(ads.config().look.closePosition); }
  void tapVisit() const { tap(ads.config().pages.visitPosition); }
  void tapBanner() const { tap({0, -440}); }
  // Waits until the banner has loaded, so its bannerAdLoaded event comes before anything that
  // follows this call.
  void showBanner() const {
    ads.loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom);
    run(ads.config().bannerLoadSeconds + 0.05);
  }
  void openLandingPage() const {
    showBanner();
    tapBanner();
  }
};

// One row of the table. Whatever `prepare` raises goes unrecorded, while everything `act` raises
// must equal `raised` exactly, so an extra event fails the row just as a missing one does.
struct Situation {
  const char* what;
  std::function<void(const Drive&)> prepare;  // on a network that has initialised and loaded its video
  std::function<void(const Drive&)> act;      // the events raised from here on are the ones expected
  std::vector<std::string> raised;
  DesktopAdsNetworkConfig config = {};
  bool initFirst = true;  // false: the network has not been asked to init before `act`
};

// Stands in for `prepare` when there is nothing to set up. An empty std::function would throw when
// called.
void nothing(const Drive&) {}

// Each event in the situations where the network raises it, in the order it raises them.
std::vector<Situation> situations() {
  // Rows are filled by position, so a row that sets initFirst to false must first give a config,
  // with `{}` for the default one. The error codes in the rows are 1001 for a failed load, 1002
  // for a show with nothing ready, 1003 for a show that fails by its rate, 1004 for a show while
  // another full-screen ad is up, 1005 for a missing or failed init and 1006 for a failed credits
  // query.
  return {
      // The banner's landing page.
      {"a banner click opens the landing page",
       [](const Drive& d) { d.showBanner(); },
       [](const Drive& d) { d.tapBanner(); },
       {"bannerAdClicked", "bannerAdScreenPresented"}},
      {"closing the landing page dismisses it",
       [](const Drive& d) { d.openLandingPage(); },
       [](const Drive& d) { d.tapClose(); },
       {"bannerAdScreenDismissed"}},
      {"visiting the advertiser leaves the game, then the page is dismissed",
       [](const Drive& d) { d.openLandingPage(); },
       [](const Drive& d) { d.tapVisit(); },
       {"bannerAdLeftApplication", "bannerAdScreenDismissed"}},
      {"the landing page takes every press, the banner below it included",
       [](const Drive& d) { d.openLandingPage(); },
       [](const Drive& d) {
         // The tap on the banner would open a second landing page if it got through. The second of
         // running afterwards gives a late event time to appear.
         d.tapAd();
         d.tapBanner();
         d.run(1);
       },
       {}},
      // The offerwall.
      {"init reports the offerwall available",
       nothing,
       [](const Drive& d) {
         d.ads.init("key");
         // Long enough for init but too short for the rewarded video to load, so its availability
         // event stays out of the list.
         d.run(0.3);
       },
       {"offerwallAvailable true"},
       {},
       false},
      {"an offerwall without offers is reported, and again once it has some",
       nothing,
       [](const Drive& d) {
         d.ads.init("key");
         d.run(0.3);
         // The rate drops to 0 while the first rewarded load is still pending. The video therefore
         // becomes available in between the two offerwall reports, and the offerwall follows when
         // its retry comes due.
         d.ads.setLoadFailureRate(0);
         d.run(d.ads.config().offerwallRetrySeconds);
       },
       {"offerwallAvailable false", "rewardedVideoAvailabilityChanged true", "offerwallAvailable true"},
       {.loadFailureRate = 1},
       false},
      {"an offerwall kept open to its offer's end credits the player",
       nothing,
       [](const Drive& d) {
         d.ads.showOfferwall();
         // The offerwall is still open when the row ends, so the list has no offerwallClosed.
         d.run(d.ads.config().offerSeconds + 0.1);
         d.tapAd();  // the page takes the press; the offer is no click
       },
       {"offerwallOpened", "offerwallAdCredited credits=10 totalCredits=10"}},
      {"an offerwall closed before its offer's end pays nothing",
       [](const Drive& d) {
         d.ads.showOfferwall();
         d.run(1);
       },
       [](const Drive& d) {
         d.tapClose();
         // Runs past the moment at which the offer would have ended, to show that closing cancels
         // the payment and does not merely delay it.
         d.run(d.ads.config().offerSeconds);
       },
       {"offerwallClosed"}},
      {"an offerwall asked before init fails to show",
       nothing,
       [](const Drive& d) {
         d.ads.showOfferwall();
         d.run(0.05);
       },
       {"offerwallShowFailed 1002"},
       {},
       false},
      {"an offerwall asked over another full-screen ad fails to show",
       [](const Drive& d) { d.openLandingPage(); },
       [](const Drive& d) { d.ads.showOfferwall(); },
       {"offerwallShowFailed 1004"}},
      {"an offerwall can fail to show",
       nothing,
       [](const Drive& d) { d.ads.showOfferwall(); },
       {"offerwallShowFailed 1003"},
       {.showFailureRate = 1}},
      {"credits asked before init fail",
       nothing,
       [](const Drive& d) { d.ads.getOfferwallCredits(); },
       {"getOfferwallCreditsFailed 1005"},
       {},
       false},
      {"a credits query can fail",
       [](const Drive& d) { d.ads.setLoadFailureRate(1); },
       [](const Drive& d) {
         // The load failure rate also decides whether a credits query fails. The answer arrives
         // after creditsQuerySeconds, hence the wait.
         d.ads.getOfferwallCredits();
         d.run(d.ads.config().creditsQuerySeconds + 0.05);
       },
       {"getOfferwallCreditsFailed 1006"}},
      {"a credits query answers with the total earned",
       [](const Drive& d) {
         d.ads.showOfferwall();
         d.run(d.ads.config().offerSeconds + 0.1);
         d.ads.closeOfferwall();
       },
       [](const Drive& d) {
         // The 10 credits were earned and reported during `prepare`. The query therefore answers
         // with credits=0 for anything new and 10 for the running total.
         d.ads.getOfferwallCredits();
         d.run(d.ads.config().creditsQuerySeconds + 0.05);
       },
       {"offerwallAdCredited credits=0 totalCredits=10"}},
      // Demand-only interstitials.
      {"a demand-only interstitial loads",
       nothing,
       [](const Drive& d) {
         d.ads.loadInterstitialDemandOnly("i1");
         d.run(1.05);
       },
       {"interstitialAdReadyDemandOnly i1"}},
      {"a demand-only interstitial asked before init loads once init completes",
       nothing,
       [](const Drive& d) {
         d.ads.loadInterstitialDemandOnly("i1");
         d.ads.init("key");
         // Covers init at about 0.25 seconds and then a load of about one second. The offerwall
         // and rewarded video events appear as well, because init happens inside the recorded
         // part.
         d.run(1.3);
       },
       {"offerwallAvailable true", "rewardedVideoAvailabilityChanged true",
        "interstitialAdReadyDemandOnly i1"},
       {},
       false},
      {"a demand-only interstitial can fail to load",
       nothing,
       [](const Drive& d) {
         d.ads.loadInterstitialDemandOnly("i1");
         d.run(1.05);
       },
       {"interstitialAdLoadFailedDemandOnly i1 1001"},
       {.loadFailureRate = 1}},
      {"a demand-only interstitial fails to load when init fails",
       nothing,
       [](const Drive& d) {
         // The load is held until init has an outcome. When init fails, the load is answered with
         // that error straight away, so 0.05 seconds is enough.
         d.ads.loadInterstitialDemandOnly("i1");
         d.ads.init("");
         d.run(0.05);
       },
       {"interstitialAdLoadFailedDemandOnly i1 1005"},
       {},
       false},
      {"a demand-only interstitial opens, takes a click and closes",
       [](const Drive& d) {
         d.ads.loadInterstitialDemandOnly("i1");
         d.run(1.05);
       },
       [](const Drive& d) {
         d.ads.showInterstitialDemandOnly("i1");
         d.run(0.05);
         d.tapAd();
         d.tapClose();
       },
       {"interstitialAdOpenedDemandOnly i1", "interstitialAdClickedDemandOnly i1",
        "interstitialAdClosedDemandOnly i1"}},
      {"an instance that has not loaded fails to show",
       [](const Drive& d) {
         d.ads.loadInterstitialDemandOnly("i1");
         d.run(1.05);
       },
       [](const Drive& d) {
         // Readiness is kept for each instance id: i1 is loaded, but that does not let i2 show.
         d.ads.showInterstitialDemandOnly("i2");
         d.run(0.05);
       },
       {"interstitialAdShowFailedDemandOnly i2 1002"}},
      {"a demand-only interstitial can fail to show",
       [](const Drive& d) {
         d.ads.loadInterstitialDemandOnly("i1");
         d.run(1.05);
         // Set only after the load, so that the instance is ready and the show itself is what
         // fails. The load and show rates are independent.
         d.ads.setShowFailureRate(1);
       },
       [](const Drive& d) {
         d.ads.showInterstitialDemandOnly("i1");
         d.run(0.05);
       },
       {"interstitialAdShowFailedDemandOnly i1 1003"}},
      // Demand-only rewarded videos.
      {"a demand-only video loads",
       nothing,
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
       },
       {"rewardedVideoAdLoadedDemandOnly r1"}},
      {"a demand-only video can fail to load",
       nothing,
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
       },
       {"rewardedVideoAdLoadFailedDemandOnly r1 1001"},
       {.loadFailureRate = 1}},
      {"a demand-only video watched to its end rewards once",
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
       },
       [](const Drive& d) {
         d.ads.showRewardedVideoDemandOnly("r1");
         // The short run lets the video open before it is tapped, which puts the opened event
         // ahead of the click.
         d.run(0.05);
         d.tapAd();
         d.run(d.ads.config().videoSeconds + 1);
         d.tapClose();
       },
       {"rewardedVideoAdOpenedDemandOnly r1", "rewardedVideoAdClickedDemandOnly r1",
        "rewardedVideoAdRewardedDemandOnly r1", "rewardedVideoAdClosedDemandOnly r1"}},
      {"a demand-only video closed before its end rewards nothing",
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
       },
       [](const Drive& d) {
         d.ads.showRewardedVideoDemandOnly("r1");
         // Two seconds is less than the default video length, so the close comes before the reward
         // is due. The full video length that runs afterwards shows that no reward follows later.
         d.run(2);
         d.tapClose();
         d.run(d.ads.config().videoSeconds);
       },
       {"rewardedVideoAdOpenedDemandOnly r1", "rewardedVideoAdClosedDemandOnly r1"}},
      {"a demand-only video is used up by its show",
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
         d.ads.showRewardedVideoDemandOnly("r1");
         d.run(0.05);
         // Clears the screen, so that the second show is refused with 1002 for having nothing
         // loaded and not with 1004 for an ad already on screen.
         d.ads.closeVideo();
       },
       [](const Drive& d) {
         d.ads.showRewardedVideoDemandOnly("r1");
         d.run(0.05);
       },
       {"rewardedVideoAdShowFailedDemandOnly r1 1002"}},
      {"a demand-only video asked over another full-screen ad fails to show",
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
         // The offerwall is opened after the video has loaded, so the screen being taken is the
         // only reason left for the show to fail.
         d.ads.showOfferwall();
         d.run(0.05);
       },
       [](const Drive& d) {
         d.ads.showRewardedVideoDemandOnly("r1");
         d.run(0.05);
       },
       {"rewardedVideoAdShowFailedDemandOnly r1 1004"}},
      {"a demand-only video can fail to show",
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
         d.ads.setShowFailureRate(1);
       },
       [](const Drive& d) {
         d.ads.showRewardedVideoDemandOnly("r1");
         d.run(0.05);
       },
       {"rewardedVideoAdShowFailedDemandOnly r1 1003"}},
  };
}

TEST_F(DesktopAdsNetworkTest, EachEventIsRaisedInItsSituation) {
  for (const Situation& situation : situations()) {
    SCOPED_TRACE(situation.what);
    engine.reset();
    network.reset();
    start(situation.config);
    if (situation.initFirst) {
      network->init("key");
      // Waits for init and for the first rewarded load, so that their availability events are over
      // before the recorder exists.
      engine->run(network->config().initSeconds + network->config().rewardedLoadSeconds + 0.05);
      ASSERT_TRUE(network->initialised());
    }
    const Drive drive{*network, *engine};
    situation.prepare(drive);
    // Made after `prepare` so that it hears only what `act` causes, and inside the loop so that
    // its subscriptions end with the row.
    AdsEventRecorder recorder;
    // The total must be the fixture's own subscriptions plus one for each event. This catches an
    // event the recorder does not listen to, and also subscribers left behind by an earlier row or
    // by the engine.
    ASSERT_EQ(AdsSdk::events().subscriberTotal(), subscriptions.size() + AdsEvents::kCount);
    situation.act(drive);
    // Some rows only make a call and run no frames, such as the offerwall asked over a landing
    // page. This step delivers their answer.
    engine->step();
    EXPECT_EQ(recorder.heard, situation.raised);
  }
}

TEST_F(DesktopAdsNetworkTest, VisitingTheAdvertiserOpensNothingAndSaysSo) {
  startReady();
  const Drive drive{*network, *engine};
  drive.openLandingPage();
  SceneObject page = network->landingPageView();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page.persistent());
  EXPECT_EQ(page.layer(), network->config().look.overlayLayer);
  EXPECT_FALSE(page.get<Image>()->sprite);  // a plain colour panel
  // Clears earlier lines so that the exact comparison below covers the visit alone.
  logged.clear();
  drive.tapVisit();
  EXPECT_EQ(logged, std::vector<std::string>{"ads network: the advertiser's page would open now"});
  // The visit also closes the page, with no tap on its close button.
  EXPECT_FALSE(network->isShowingLandingPage());
  EXPECT_EQ(network->counters().advertiserVisits, 1);
}

// Every answer of the network arrives in the frame loop, never from inside the call of the game that asked
// for it, whichever call it is.
TEST_F(DesktopAdsNetworkTest, NoEventIsRaisedFromInsideTheCallThatAsked) {
  // The network a call finds: not yet asked to init, initialised with nothing asked for, or with an ad of
  // every kind ready to show.
  enum class Before { Init, Loads, Shows };
  // `before` names the state to build first, `call` is the single request under test, and `what`
  // labels a failure.
  struct Call {
    const char* what;
    Before before;
    std::function<void(DesktopAdsNetwork&)> call;
  };
  const std::vector<Call> calls = {
      {"init", Before::Init, [](DesktopAdsNetwork& n) { n.init("key"); }},
      {"init without a key, a load waiting", Before::Init,
       [](DesktopAdsNetwork& n) {
         // The waiting banner load gives the failed init something to answer, which the final
         // check of the loop relies on.
         n.loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom);
         n.init("");
       }},
      {"credits before init", Before::Init, [](DesktopAdsNetwork& n) { n.getOfferwallCredits(); }},
      {"interstitial load", Before::Loads, [](DesktopAdsNetwork& n) { n.loadInterstitial(); }},
      {"banner load", Before::Loads,
       [](DesktopAdsNetwork& n) { n.loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom); }},
      {"credits query", Before::Loads, [](DesktopAdsNetwork& n) { n.getOfferwallCredits(); }},
      {"demand-only interstitial load", Before::Loads,
       [](DesktopAdsNetwork& n) { n.loadInterstitialDemandOnly("i1"); }},
      {"demand-only video load", Before::Loads,
       [](DesktopAdsNetwork& n) { n.loadRewardedVideoDemandOnly("r1"); }},
      {"interstitial show", Before::Shows, [](DesktopAdsNetwork& n) { n.showInterstitial(); }},
      {"interstitial show twice", Before::Shows,
       [](DesktopAdsNetwork& n) {
         // The second show is refused because the first is on screen. That refusal must also wait
         // for the frame loop.
         n.showInterstitial();
         n.showInterstitial();
       }},
      {"rewarded video show", Before::Shows, [](DesktopAdsNetwork& n) { n.showRewardedVideo(); }},
      {"offerwall show", Before::Shows, [](DesktopAdsNetwork& n) { n.showOfferwall(); }},
      {"demand-only interstitial show", Before::Shows,
       [](DesktopAdsNetwork& n) { n.showInterstitialDemandOnly("i1"); }},
      {"demand-only interstitial show, not loaded", Before::Shows,
       [](DesktopAdsNetwork& n) { n.showInterstitialDemandOnly("i2"); }},
      {"demand-only video show", Before::Shows,
       [](DesktopAdsNetwork& n) { n.showRewardedVideoDemandOnly("r1"); }},
      {"demand-only video show, not loaded", Before::Shows,
       [](DesktopAdsNetwork& n) { n.showRewardedVideoDemandOnly("r2"); }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    engine.reset();
    network.reset();
    start();
    if (c.before != Before::Init) {
      network->init("key");
      // Covers init and the first rewarded load, so neither can raise an event during the call
      // under test.
      engine->run(1.3);
    }
    if (c.before == Before::Shows) {
      network->loadInterstitial();
      network->loadInterstitialDemandOnly("i1");
      network->loadRewardedVideoDemandOnly("r1");
      engine->run(1.05);
      // Confirms that every kind of ad is ready, so that the show calls in the table really do
      // find something to show, apart from the ones that name an unloaded instance.
      ASSERT_TRUE(network->isInterstitialReady() && network->isRewardedVideoAvailable() &&
                  network->isInterstitialReadyDemandOnly("i1") &&
                  network->isRewardedVideoAvailableDemandOnly("r1") && network->isOfferwallAvailable());
    }
    AdsEventRecorder recorder;
    c.call(*network);
    // The message after `<<` is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(recorder.heard.empty()) << recorder.heard.front();
    // A load takes about one second, the longest wait among these calls, so every one of them
    // should have an answer by now.
    engine->run(1.05);
    EXPECT_FALSE(recorder.heard.empty()) << "the call was never answered";
  }
}

// The ad manager hears the new situations too: a line each, and no coins for what is not its own reward.
class DesktopAdsNetworkLinesTest : public AdsTest {};

// All the cases share one running game, unlike the tables above. Each case must therefore leave no
// full-screen ad open, or the next one would meet a taken screen. The visit closes its own page,
// and the offerwall and video cases end with tapClose.
TEST_F(DesktopAdsNetworkLinesTest, TheManagerWritesTheLineOfEachNewSituation) {
  struct Case {
    const char* what;
    std::function<void(const Drive&)> act;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"landing page and a visit",
       [](const Drive& d) {
         d.tapBanner();
         d.tapVisit();
       },
       {"talvo-script: I got BannerAdClickedEvent", "talvo-script: I got BannerAdScreenPresentedEvent",
        "talvo-script: I got BannerAdLeftApplicationEvent",
        "talvo-script: I got BannerAdScreenDismissedEvent"}},
      {"offerwall to its end",
       [](const Drive& d) {
         d.ads.showOfferwall();
         // Runs to the offer's end, so the credit line comes before the closing line.
         d.run(d.ads.config().offerSeconds + 0.1);
         d.tapClose();
       },
       {"I got OfferwallOpenedEvent",
        "I got OfferwallAdCreditedEvent, current credits = 10 totalCredits = 10",
        "I got OfferwallClosedEvent"}},
      {"demand-only video to its end",
       [](const Drive& d) {
         d.ads.loadRewardedVideoDemandOnly("r1");
         d.run(1.05);
         d.ads.showRewardedVideoDemandOnly("r1");
         d.run(d.ads.config().videoSeconds + 0.1);
         d.tapClose();
       },
       {"talvo-script: I got RewardedVideoAdLoadedDemandOnlyEvent for instance: r1",
        "talvo-script: I got RewardedVideoAdOpenedDemandOnlyEvent for instance: r1",
        "talvo-script: I got RewardedVideoAdRewardedDemandOnlyEvent for instance: r1",
        "talvo-script: I got RewardedVideoAdClosedDemandOnlyEvent for instance: r1"}},
      {"demand-only interstitial shown before it loaded",
       [](const Drive& d) {
         // i1 was never loaded as a demand-only instance. The ordinary interstitial that is ready
         // by then does not count for it.
         d.ads.showInterstitialDemandOnly("i1");
         d.run(0.05);
       },
       {"talvo-script: I got InterstitialAdShowFailedDemandOnlyEvent for instance: i1, "
        "error code :  1002,error description : no interstitial is ready"}},
  };
  // Written before the game starts, so that the balance is already in place when the game first
  // reads it.
  store.setInt("Coins", 10);
  startGame();
  // Waits for the main menu and for the ads that load by themselves, within 3 seconds of game
  // time. Their log lines then come before the first case and are cleared with the rest.
  ASSERT_TRUE(runUntil(
      [&] {
        return Scenes::activeName() == "1 Main Menu" && network->isBannerShown() &&
               network->isInterstitialReady() && network->isRewardedVideoAvailable();
      },
      3));
  const Drive drive{*network, *engine};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    c.act(drive);
    engine->step();
    EXPECT_EQ(managerLines(), c.lines);
  }
  // The offerwall credited 10 and a demand-only video paid its reward, yet the balance is the 10
  // it began with. Adding the offerwall's credits alone would have made it 20.
  EXPECT_EQ(coins(), 10);
}

}  // namespace
}  // namespace pulp::test
