/*
 * Drives the ad manager's public operations against the desktop ads network and checks what the
 * player would see, what is logged and what is paid. A test usually goes to the main menu, waits
 * on the game clock until the network has an ad ready, calls the manager, then steps the engine
 * and reads the log. Requests and shows are followed through the network's counters, which keep
 * counting from start-up. Clearing the log before an action limits the check to the lines that
 * action causes.
 */
#include <optional>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp::test {
namespace {

// Index of the click sound's audio source, as audio() takes it.
constexpr int kSound = 1;

class AdManagerAdsTest : public AdsTest {
 protected:
  // Starts the game and waits for the main menu.
  void reachMenu(DesktopAdsNetworkConfig config = {}) {
    // The menu opens one second after the start-up step, so a limit of 2 seconds leaves room
    // without hiding a long delay.
    startGame(std::move(config));
    ASSERT_TRUE(runUntil([] { return Scenes::activeName() == "1 Main Menu"; }, 2));
  }
  // Taps where the network's own configuration puts the close button, so a changed layout needs no
  // change here.
  void tapClose() { engine->tap(network->config().look.closePosition); }
  std::string timeLeft() const {
    // The label may be absent, for instance with no video on screen; the placeholder then makes a
    // comparison fail with a readable text instead of a null access.
    auto* label = network->videoView().findChild("TimeLeft").get<TextLabel>();
    return label ? label->text : "(none)";
  }
};

TEST_F(AdManagerAdsTest, TheClickSoundPlaysOnlyWhenSoundIsExactlyOn) {
  reachMenu();
  AudioSource* click = audio(kSound);
  ASSERT_NE(click, nullptr);
  // The comparison is exact: lower case "on" and "ON " with a trailing space both count as off,
  // and so does an absent key.
  const std::vector<std::pair<std::optional<std::string>, int>> cases = {
      {"ON", 1}, {"OFF", 0}, {"on", 0}, {"ON ", 0}, {std::nullopt, 0}};
  MemoryPreferenceStore empty;
  for (const auto& [sound, plays] : cases) {
    SCOPED_TRACE(sound.value_or("(absent)"));
    if (sound) {
      store.setString("Sound", *sound);
    } else {
      // Start-up has already written "Sound" to the normal store, so absence is tested by
      // switching to an empty one. The normal store is put back at the end of each round.
      Prefs::use(&empty);  // a store without the key
    }
    // The play count is cumulative, so each case is judged by its difference.
    const int before = click->playCount();
    AdManager::Instance->PlaySound();
    EXPECT_EQ(click->playCount() - before, plays);
    Prefs::use(&store);
  }
}

// An interstitial is shown only when the SDK has one ready; otherwise the call only requests one. Nothing
// else requests one: not its closing either.
TEST_F(AdManagerAdsTest, InterstitialShownWhenReadyOtherwiseALoadIsRequested) {
  startGame();
  engine->step();
  ASSERT_FALSE(network->isInterstitialReady());
  AdManager::Instance->ShowInterstitial();
  EXPECT_FALSE(network->isShowingInterstitial());
  // One request came from start-up and the second from the call above, which found nothing ready.
  EXPECT_EQ(network->counters().interstitialLoadRequests, 2);
  EXPECT_EQ(network->counters().interstitialShowRequests, 0);

  ASSERT_TRUE(runUntil([&] { return network->isInterstitialReady(); }, 3));
  lines.clear();
  AdManager::Instance->ShowInterstitial();
  ASSERT_TRUE(network->isShowingInterstitial());
  // The handle is kept while the overlay is on screen, so that its destruction can be checked
  // after the close.
  SceneObject overlay = network->interstitialView();
  engine->step();
  EXPECT_EQ(managerLines(),
            (std::vector<std::string>{"talvo-script: I got InterstitialAdOpenedEvent",
                                      "talvo-script: I got InterstitialAdShowSucceededEvent"}));
  // The overlay stays over a scene load until the player presses its close button.
  ASSERT_TRUE(runUntil([] { return Scenes::activeName() == "1 Main Menu"; }, 2));
  EXPECT_TRUE(overlay.alive());
  lines.clear();
  tapClose();
  EXPECT_FALSE(network->isShowingInterstitial());
  EXPECT_FALSE(overlay.alive());
  EXPECT_EQ(managerLines(), std::vector<std::string>{"talvo-script: I got InterstitialAdClosedEvent"});
  // Two seconds are enough for a load to finish, so a request made by the closing would show as a
  // third request or as a ready interstitial.
  engine->run(2);
  EXPECT_EQ(network->counters().interstitialLoadRequests, 2);
  EXPECT_FALSE(network->isInterstitialReady());

  // Right after one was shown none is ready: this call prepares the next one, a later call shows it.
  AdManager::Instance->ShowInterstitial();
  EXPECT_FALSE(network->isShowingInterstitial());
  // Two earlier requests plus this call's one. The show that follows makes no request of its own
  // and is the second show in all.
  EXPECT_EQ(network->counters().interstitialLoadRequests, 3);
  ASSERT_TRUE(runUntil([&] { return network->isInterstitialReady(); }, 2));
  AdManager::Instance->ShowInterstitial();
  EXPECT_TRUE(network->isShowingInterstitial());
  EXPECT_EQ(network->counters().interstitialShows, 2);
}

TEST_F(AdManagerAdsTest, AVideoWatchedToItsEndPaysFiveOnce) {
  store.setInt("Coins", 10);
  reachMenu();
  ASSERT_TRUE(runUntil([] { return AdManager::Instance->IsRewardAvailable(); }, 2));
  lines.clear();
  AdManager::Instance->ShowRewardedAD();
  ASSERT_TRUE(network->isShowingVideo());
  // Showing uses up the loaded video, so availability drops at once; that's also why the
  // availability line comes first in the log below.
  EXPECT_FALSE(AdManager::Instance->IsRewardAvailable());
  engine->step();
  // After one frame of 1/60 s about 4.98 s remain, and the label still reads 5. Three seconds
  // later about 1.98 s remain, and it reads 2.
  EXPECT_EQ(timeLeft(), "Reward in 5 s");
  EXPECT_EQ(managerLines(), (std::vector<std::string>{
                                "talvo-script: I got RewardedVideoAvailabilityChangedEvent, value = False",
                                "talvo-script: I got RewardedVideoAdOpenedEvent",
                                "talvo-script: I got RewardedVideoAdStartedEvent"}));
  lines.clear();
  engine->run(3);
  EXPECT_EQ(timeLeft(), "Reward in 2 s");
  // Nothing is paid while the video is still running.
  EXPECT_EQ(coins(), 10);
  ASSERT_TRUE(runUntil([&] { return network->videoFinished(); }, 3));
  EXPECT_EQ(timeLeft(), "Reward earned!");
  // The payment comes at the video's end, before the close button is pressed: 10 + 5 = 15.
  EXPECT_EQ(coins(), 15);
  EXPECT_EQ(managerLines(),
            (std::vector<std::string>{
                "talvo-script: I got RewardedVideoAdEndedEvent",
                "talvo-script: I got RewardedVideoAdRewardedEvent, amount = 5 name = Coins"}));
  engine->run(2);  // the player looks at the end screen: nothing more is paid
  lines.clear();
  tapClose();
  EXPECT_FALSE(network->isShowingVideo());
  EXPECT_EQ(managerLines(), std::vector<std::string>{"talvo-script: I got RewardedVideoAdClosedEvent"});
  EXPECT_EQ(coins(), 15);
  // Counted by the network, independently of the balance, so a double reward would be seen on
  // either side.
  EXPECT_EQ(network->counters().rewardsEarned, 1);
  // The next video loads on its own.
  ASSERT_TRUE(runUntil([] { return AdManager::Instance->IsRewardAvailable(); }, 2));
}

TEST_F(AdManagerAdsTest, AVideoClosedBeforeItsEndPaysNothing) {
  store.setInt("Coins", 10);
  reachMenu();
  ASSERT_TRUE(runUntil([] { return AdManager::Instance->IsRewardAvailable(); }, 2));
  AdManager::Instance->ShowRewardedAD();
  // Stops just short of the 5 seconds at which the reward is earned.
  engine->run(4.9);
  lines.clear();
  tapClose();
  // Runs well past the moment the video would have ended, so that a reward still pending after the
  // close would be noticed.
  engine->run(6);
  EXPECT_EQ(coins(), 10);
  EXPECT_EQ(countLine("talvo-script: I got RewardedVideoAdClosedEvent"), 1);
  for (const auto& line : managerLines()) {
    EXPECT_EQ(line.find("RewardedVideoAdRewardedEvent"), std::string::npos) << line;
    EXPECT_EQ(line.find("RewardedVideoAdEndedEvent"), std::string::npos) << line;
  }
}

// A show that cannot happen is reported as a failure, never as a success, and pays nothing.
TEST_F(AdManagerAdsTest, AVideoThatFailsToShowPaysNothing) {
  store.setInt("Coins", 10);
  reachMenu();
  // At the moment the menu opens no video has loaded yet, which gives the first failure its
  // condition.
  ASSERT_FALSE(AdManager::Instance->IsRewardAvailable());
  lines.clear();
  AdManager::Instance->ShowRewardedAD();  // no availability test of its own
  engine->step();
  EXPECT_EQ(managerLines(),
            std::vector<std::string>{"talvo-script: I got RewardedVideoAdShowFailedEvent, code :  "
                                     "1002, description : no rewarded video is available"});

  ASSERT_TRUE(runUntil([] { return AdManager::Instance->IsRewardAvailable(); }, 2));
  // A rate of 1 makes every show fail. It's set after a video is available, so the second failure,
  // code 1003, comes from the show itself and not from a lack of videos, code 1002.
  network->setShowFailureRate(1);
  lines.clear();
  AdManager::Instance->ShowRewardedAD();
  EXPECT_FALSE(network->isShowingVideo());
  // Longer than a whole 5-second video, so a late opening or reward would have appeared by now.
  engine->run(8);
  EXPECT_EQ(coins(), 10);
  EXPECT_EQ(countLine("talvo-script: I got RewardedVideoAdShowFailedEvent, code :  1003, description : the "
                      "rewarded video could not be shown"),
            1);
  EXPECT_EQ(countLine("talvo-script: I got RewardedVideoAdOpenedEvent"), 0);
  EXPECT_EQ(countLine("talvo-script: I got RewardedVideoAdRewardedEvent, amount = 5 name = Coins"), 0);
}

TEST_F(AdManagerAdsTest, AnInterstitialThatFailsToShowIsReportedAsAFailure) {
  // The failure rate affects showing and not loading: the interstitial still becomes ready below.
  reachMenu({.showFailureRate = 1});
  ASSERT_TRUE(runUntil([&] { return network->isInterstitialReady(); }, 2));
  lines.clear();
  AdManager::Instance->ShowInterstitial();
  engine->step();
  EXPECT_FALSE(network->isShowingInterstitial());
  EXPECT_EQ(managerLines(),
            std::vector<std::string>{"talvo-script: I got InterstitialAdShowFailedEvent, code :  "
                                     "1003, description : the interstitial could not be shown"});
}

TEST_F(AdManagerAdsTest, TheBannerHidesAndShowsAgain) {
  reachMenu();
  ASSERT_TRUE(runUntil([&] { return network->isBannerShown(); }, 2));
  AdManager::Instance->HideBanner();
  EXPECT_FALSE(network->isBannerShown());
  // Hiding keeps the banner's view alive, so DisplayBanner can bring it back at once, with no step
  // or new load between the call and the check.
  EXPECT_TRUE(network->bannerView().alive());
  AdManager::Instance->DisplayBanner();
  EXPECT_TRUE(network->isBannerShown());
}

// Scene controls reach the public operations by name.
TEST_F(AdManagerAdsTest, PublicOperationsAreCallableByName) {
  store.setInt("Coins", 1);
  reachMenu();
  AdManager& manager = *AdManager::Instance.get();
  EXPECT_TRUE(callOperation(manager, "RewardUser"));
  // 1 + 5 = 6 shows that the named call reached the real operation.
  EXPECT_EQ(coins(), 6);
  // For these names the test checks just that the lookup succeeds; their effects are covered by
  // the tests above.
  for (const char* op : {"LoadADs", "ShowInterstitial", "IsRewardAvailable", "ShowRewardedAD", "HideBanner",
                         "DisplayBanner"}) {
    EXPECT_TRUE(callOperation(manager, op)) << op;
  }
}

}  // namespace
}  // namespace pulp::test
