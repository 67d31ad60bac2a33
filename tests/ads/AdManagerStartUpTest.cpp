/*
 * Checks the ad manager's life from its first step to its end: the default settings it writes, the
 * timed load of the main menu, the SDK calls it makes, and how its subscriptions and its Instance
 * behave when a manager is duplicated, disabled or destroyed. Timing is counted in frames of 1/60
 * s, so the order of steps and checks matters. The store records writes in order and the network
 * counts calls, which lets the tests prove that something did not happen a second time.
 */
#include <string>
#include <utility>
#include <vector>

#include "AdsTestSupport.h"
#include "ads/AdStorage.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"

namespace pulp::test {
namespace {

// Positions of the manager's audio children: music comes first and sound second. The second
// manager's scene text below keeps the same order.
constexpr int kMusic = 0;
constexpr int kSound = 1;

// One stored state before the start, with the writes and the music state expected after it.
struct StartCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> stored;  // before the first start
  // Empty when nothing may be written; the order of the entries is checked too.
  std::vector<std::string> writes;                          // what the start-up writes, in order
  bool music;
};

// Combines the ads fixture with the parameter interface, so each StartCase gets a fresh game.
class StartUpTest : public AdsTest, public ::testing::WithParamInterface<StartCase> {};

// The defaults are written once, on "Sound" alone; the music follows "Music"; the main menu (build index 1)
// loads one second after the start-up step, on the game clock, whatever the switches say.
TEST_P(StartUpTest, DefaultsMusicAndTheMainMenuOneSecondLater) {
  const StartCase& c = GetParam();
  // Goes to the inner values and not through the store itself, so that these entries don't show up
  // among the recorded writes. It must come before the start, which reads them.
  for (const auto& [key, value] : c.stored) store.values.setString(key, value);
  startGame();
  engine->step();  // frame 1: the start-up step runs and the task waits
  EXPECT_EQ(store.writes, c.writes);
  // The handle is taken now so that the same object can be recognised after the scene change.
  SceneObject manager = AdManager::Instance.object();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager.persistent());
  // Frame n ends at n/60 s. Start-up ran at 1/60 s, so frame 60, at 60/60 s, is 59/60 s later and
  // still one frame too early for the menu.
  for (int frame = 2; frame <= 60; ++frame) engine->step();
  EXPECT_EQ(Scenes::activeName(), "P-Splash");
  EXPECT_EQ(audio(kMusic)->playCount(), 0);
  engine->step();  // frame 61: 1 s after the start-up step
  EXPECT_EQ(Scenes::activeName(), "1 Main Menu");
  EXPECT_NEAR(Clock::time(), 1.0 + 1.0 / 60, 1e-9);
  EXPECT_TRUE(manager.alive());
  // The persistent manager survives the scene load and is still the live one, not a new copy.
  EXPECT_EQ(AdManager::Instance.object(), manager);
  EXPECT_EQ(audio(kMusic)->enabled(), c.music);
  EXPECT_EQ(audio(kMusic)->playCount(), c.music ? 1 : 0);
  EXPECT_EQ(audio(kSound)->playCount(), 0);
  // Checked again because the menu's loading must not write any setting either.
  EXPECT_EQ(store.writes, c.writes);
}

// "Sound" alone decides whether defaults are written. In SoundWithoutMusic it exists, so "Music"
// stays absent and the music is off; in MusicLowerCase "on" differs from "ON" and counts as off.
INSTANTIATE_TEST_SUITE_P(
    Starts, StartUpTest,
    ::testing::Values(StartCase{"FreshInstall", {}, {"Sound=ON", "Music=ON", "Vibration=ON"}, true},
                      StartCase{
                          "MusicOff", {{"Sound", "ON"}, {"Music", "OFF"}, {"Vibration", "ON"}}, {}, false},
                      StartCase{"SoundWithoutMusic", {{"Sound", "OFF"}}, {}, false},
                      StartCase{"MusicLowerCase", {{"Sound", "ON"}, {"Music", "on"}}, {}, false}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

class AdManagerStartUpTest : public AdsTest {};

TEST_F(AdManagerStartUpTest, InitialisesTheSdkWithTheAppKeyAndLoadsAnInterstitialAndABottomBanner) {
  startGame();
  engine->step();
  const DesktopAdsCounters& n = network->counters();
  EXPECT_EQ(n.validateCalls, 1);
  EXPECT_EQ(n.initCalls, 1);
  EXPECT_EQ(n.interstitialLoadRequests, 1);
  EXPECT_EQ(n.bannerLoadRequests, 1);
  // Both counts are zero exactly when the sum is, as counters don't go below zero: start-up loads
  // ads but shows no full-screen one.
  EXPECT_EQ(n.rewardedShowRequests + n.interstitialShowRequests, 0);
  ASSERT_TRUE(runUntil([&] { return network->isInterstitialReady() && network->isBannerShown(); }, 3));
  EXPECT_EQ(countLine("talvo-script: I got InterstitialAdReadyEvent"), 1);
  EXPECT_EQ(countLine("talvo-script: I got BannerAdLoadedEvent"), 1);
  // A clearly negative height puts the banner in the lower part of the screen.
  EXPECT_LT(network->bannerView().worldPosition().y, -400);
  ASSERT_TRUE(runUntil([&] { return AdManager::Instance->IsRewardAvailable(); }, 2));
  EXPECT_EQ(countLine("talvo-script: I got RewardedVideoAvailabilityChangedEvent, value = True"), 1);
}

TEST_F(AdManagerStartUpTest, AdStorageIsPersistentAndKeepsTheLatestInstance) {
  startGame();
  engine->step();
  ASSERT_TRUE(AdStorage::Instance);
  SceneObject storage = AdStorage::Instance.object();
  // Runs past the one-second wait, so the storage object has to outlive the first scene.
  engine->run(1.1);
  EXPECT_EQ(Scenes::activeName(), "1 Main Menu");
  EXPECT_TRUE(storage.alive());
}

// Raises a reward from its own start step, which runs between a second manager's enable and its start.
class RaiseRewardOnStart : public Component {
 public:
  // At this point a second manager is enabled but hasn't yet removed itself, so a subscription
  // made on enabling would pay the reward twice.
  void onStart() override { AdsSdk::events().rewardedVideoAdRewarded.raise({"Home", "Coins", 5}); }
};

TEST_F(AdManagerStartUpTest, ASecondManagerDestroysItselfAndLeavesNoSubscription) {
  // The type must be registered before the menu scene is read, because the scene text refers to it
  // by name.
  ComponentRegistry::instance().add<RaiseRewardOnStart>("RaiseRewardOnStart");
  store.setInt("Coins", 10);
  startGame({}, menuScene(R"({"name": "Raiser", "components": [{"type": "RaiseRewardOnStart"}]},
    {"name": "SecondAdManager", "components": [{"type": "AdManager", "AndroidAppKey": "k"}], "children": [
      {"name": "MusicController", "components": [{"type": "AudioSource", "enabled": false}]},
      {"name": "SoundController", "components": [{"type": "AudioSource"}]}]},)"));
  engine->step();
  // Taken before the menu brings in the second manager, so it surely identifies the first.
  SceneObject live = AdManager::Instance.object();
  ASSERT_TRUE(runUntil([] { return Scenes::activeName() == "1 Main Menu"; }, 2));
  SceneObject second = Scenes::findActive("SecondAdManager");
  ASSERT_TRUE(second);
  // The child's handle is fetched while its parent exists, to check later that the whole tree was
  // destroyed.
  SceneObject secondSound = second.child(kSound);
  SceneObject menu = Scenes::findActive("Menu");
  engine->step();  // the second manager's start-up step; the raiser's reward reaches the live one only
  EXPECT_FALSE(second.alive());
  EXPECT_FALSE(secondSound.alive());
  // 10 + 5 = 15; a second listening manager would have made it 20.
  EXPECT_EQ(coins(), 15);
  EXPECT_EQ(countLine("talvo-script: I got RewardedVideoAdRewardedEvent, amount = 5 name = Coins"), 1);
  EXPECT_EQ(AdManager::Instance.object(), live);
  EXPECT_EQ(AdsSdk::events().subscriberTotal(), AdsEvents::kCount);
  // Longer than the one-second wait, so a menu load started by the second manager would have
  // happened and replaced the menu object held above.
  engine->run(2);
  // No second initialisation, no second task, no second scene load.
  EXPECT_EQ(network->counters().initCalls, 1);
  EXPECT_EQ(network->counters().interstitialLoadRequests, 1);
  EXPECT_TRUE(menu.alive());
  AdsSdk::events().rewardedVideoAdRewarded.raise({"Home", "Coins", 100});
  // The live manager still listens once: 15 + 5 = 20, whatever amount is reported.
  EXPECT_EQ(coins(), 20);
}

TEST_F(AdManagerStartUpTest, AManagerEnabledAgainHoldsEachHandlerOnce) {
  startGame();
  engine->step();
  AdManager* manager = AdManager::Instance.get();
  manager->setEnabled(false);
  // Disabling must remove every handler, otherwise enabling would add a second set.
  EXPECT_EQ(AdsSdk::events().subscriberTotal(), 0u);
  AdsSdk::events().interstitialAdClosed.raise();
  EXPECT_EQ(countLine("talvo-script: I got InterstitialAdClosedEvent"), 0);
  manager->setEnabled(true);
  // Switching the whole object off and on is a second way through disabling and enabling, so both
  // ways are checked for leftover handlers.
  manager->object().setActive(false);
  manager->object().setActive(true);
  EXPECT_EQ(AdsSdk::events().subscriberTotal(), AdsEvents::kCount);
  AdsSdk::events().interstitialAdClosed.raise();
  EXPECT_EQ(countLine("talvo-script: I got InterstitialAdClosedEvent"), 1);
}

TEST_F(AdManagerStartUpTest, PauseAndResumeAreLoggedAndPassedOn) {
  startGame();
  engine->step();
  lines.clear();
  engine->applicationPause(true);
  EXPECT_TRUE(network->paused());
  engine->applicationPause(false);
  EXPECT_EQ(managerLines(), (std::vector<std::string>{"talvo-script: OnApplicationPause = True",
                                                      "talvo-script: OnApplicationPause = False"}));
  // Pause and resume each reach the network as a call of their own, hence two.
  EXPECT_EQ(network->counters().pauseCalls, 2);
  EXPECT_FALSE(network->paused());
}

// With no live manager (too early, or its engine gone), a call through Instance writes one line and does
// nothing.
TEST_F(AdManagerStartUpTest, CallsWithNoLiveManagerWriteOneLineAndDoNothing) {
  // The game isn't started here, so the network is made and installed by hand; its counters can
  // then show that no call got through.
  network = makeDesktopAdsNetwork({});
  Ads::use(network.get());
  ASSERT_FALSE(AdManager::Instance);
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"LoadADs", [] { AdManager::Instance->LoadADs(); }},
      {"ShowInterstitial", [] { AdManager::Instance->ShowInterstitial(); }},
      {"PlaySound", [] { AdManager::Instance->PlaySound(); }},
      {"IsRewardAvailable", [] { EXPECT_FALSE(AdManager::Instance->IsRewardAvailable()); }},
      {"ShowRewardedAD", [] { AdManager::Instance->ShowRewardedAD(); }},
      {"HideBanner", [] { AdManager::Instance->HideBanner(); }},
      {"DisplayBanner", [] { AdManager::Instance->DisplayBanner(); }},
      {"RewardUser", [] { AdManager::Instance->RewardUser(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    lines.clear();
    call();
    // Compares the full log, so the one line has to name the ignored operation and nothing else
    // may be written.
    EXPECT_EQ(lines, std::vector<std::string>{std::string("talvo-script: no live ad manager, ") + name +
                                              " ignored"});
  }
  EXPECT_TRUE(store.writes.empty());
  const DesktopAdsCounters& n = network->counters();
  EXPECT_EQ(
      n.interstitialLoadRequests + n.interstitialShowRequests + n.rewardedShowRequests + n.bannerLoadRequests,
      0);

  // The same once the live manager's engine is gone.
  network.reset();
  startGame();
  engine->step();
  ASSERT_TRUE(AdManager::Instance);
  // Destroying the engine destroys the manager with it, and Instance must then read as empty and
  // not point to a dead object.
  engine.reset();
  EXPECT_FALSE(AdManager::Instance);
  lines.clear();
  AdManager::Instance->RewardUser();
  EXPECT_EQ(lines, std::vector<std::string>{"talvo-script: no live ad manager, RewardUser ignored"});
}

}  // namespace
}  // namespace pulp::test
