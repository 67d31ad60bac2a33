#include <algorithm>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp::test {
namespace {

// The network on its own: an engine on an empty scene, the events recorded by a subscriber of the test.
class DesktopAdsNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    engine.reset();
    network.reset();
    subscriptions.clear();
    Log::setSink({});
    Log::setEcho(true);
  }
  void start(DesktopAdsNetworkConfig config = {}) {
    network = makeDesktopAdsNetwork(std::move(config));
    engine = std::make_unique<Engine>(scenes.config());
    ASSERT_TRUE(engine->start());
  }
  // Initialises the network and runs until it is ready.
  void startReady(DesktopAdsNetworkConfig config = {}) {
    start(std::move(config));
    network->init("key");
    engine->run(network->config().initSeconds + 0.05);
    ASSERT_TRUE(network->initialised());
  }

  SceneFixture scenes;
  std::unique_ptr<DesktopAdsNetwork> network;
  std::unique_ptr<Engine> engine;
  AdsSubscriptions subscriptions;
  std::vector<std::string> heard;
  std::vector<std::string> logged;
};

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
  EXPECT_EQ(network->counters().rewardedLoads, 1);
}

TEST_F(DesktopAdsNetworkTest, TheInterstitialIsAMarkedFullScreenOverlayThatTakesEveryPress) {
  startReady();
  network->loadInterstitial();
  engine->run(1.05);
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
  EXPECT_FALSE(network->isInterstitialReady());
  engine->step();
  EXPECT_EQ(heard, (std::vector<std::string>{"opened", "shown"}));

  // It survives a scene load; a press on the ad is a click on it, not on the scene below.
  Scenes::load("Other");
  engine->step();
  EXPECT_TRUE(overlay.alive());
  Scenes::load("Empty");
  engine->step();
  engine->tap({0, 0});
  EXPECT_EQ(Ui::selectedControl(), overlay);
  EXPECT_EQ(heard.back(), "clicked");
  engine->tap(network->config().look.closePosition);
  EXPECT_EQ(heard.back(), "closed");
  EXPECT_FALSE(overlay.alive());
  EXPECT_FALSE(network->closeInterstitial());
}

TEST_F(DesktopAdsNetworkTest, FailuresAreReportedAsFailuresWithTheirCodes) {
  startReady({.loadFailureRate = 1});
  network->showInterstitial();  // nothing loaded
  network->loadInterstitial();
  network->loadBanner(AdsBannerSize::standard(), AdsBannerPosition::Bottom);
  engine->run(1.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"show failed 1002", "banner failed 1001", "load failed 1001"}));
  EXPECT_FALSE(network->isInterstitialReady());
  EXPECT_FALSE(network->isRewardedVideoAvailable());
  EXPECT_FALSE(network->bannerView());
  EXPECT_EQ(network->counters().rewardedLoadFailures, 1);

  // The failed rewarded load is tried again later, and succeeds once loads stop failing.
  network->setLoadFailureRate(0);
  engine->run(network->config().rewardedRetrySeconds + 1);
  EXPECT_TRUE(network->isRewardedVideoAvailable());
}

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
  engine->run(0.55);
  SceneObject banner = network->bannerView();
  ASSERT_TRUE(banner);
  EXPECT_FALSE(network->isBannerShown());
  network->displayBanner();
  EXPECT_TRUE(banner.persistent());
  EXPECT_EQ(banner.get<Image>()->sprite.assetPath(), "ui/banner_frame.svg");
  EXPECT_FLOAT_EQ(banner.worldPosition().y, -480 + 75.0f / 2);
  EXPECT_FLOAT_EQ(banner.get<Image>()->size.x, 480);
  engine->tap({0, -440});
  EXPECT_EQ(heard.back(), "banner clicked");
}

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
  EXPECT_EQ(network->counters().rewardedShowFailures, 1);
  EXPECT_TRUE(network->closeVideo());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded"), 1);
}

// Failures come from the network's own generator, started from the game's seed: a run replays exactly.
TEST_F(DesktopAdsNetworkTest, FailuresReplayFromTheSeed) {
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
      if (network->isInterstitialReady()) {
        network->showInterstitial();
        network->closeInterstitial();
      }
    }
    return pattern;
  };
  const std::string first = outcomes(7);
  EXPECT_EQ(outcomes(7), first);
  EXPECT_NE(first.find('R'), std::string::npos);
  EXPECT_NE(first.find('f'), std::string::npos);
}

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
  engine.reset();
  EXPECT_FALSE(network->isInterstitialReady());
  engine = std::make_unique<Engine>(scenes.config());
  ASSERT_TRUE(engine->start());
  EXPECT_FALSE(network->initialised());
  network->init("key");
  engine->run(0.3);
  EXPECT_TRUE(network->initialised());
}

}  // namespace
}  // namespace pulp::test
