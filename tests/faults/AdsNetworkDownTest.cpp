// An ads network that fails every call (no fill for every load, every show refused) must not hold the game
// up: the player plays on, and each failure is one line in the log.
#include <gtest/gtest.h>

#include "devices/DesktopAdsNetwork.h"
#include "faults/GameSession.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

TEST(AdsNetworkDown, TheBotPlaysThreeLevelsAndEveryFailureIsLoggedOnce) {
  TempDir data;
  AutoPlayConfig bot;
  bot.levels = 3;
  bot.videoEvery = 1;  // asks for a video after every level, if the button ever takes input
  GameSession session({.dataDir = data.path(), .seed = 9, .adsFailRate = 1}, bot);
  ASSERT_TRUE(session.play(60 * 60 * 10)) << session.bot().summary().failure << "\n" << session.transcript();
  EXPECT_EQ(session.levelsDone(), 3);

  const DesktopAdsCounters& counters = session.setup().ads().counters();
  EXPECT_EQ(counters.interstitialLoads + counters.bannerLoads + counters.rewardedLoads, 0);
  EXPECT_EQ(counters.interstitialShows + counters.rewardedShows, 0);
  EXPECT_EQ(session.bot().summary().videos, 0);
  // Every kind of load was tried and failed; each failure is one line, no more, no fewer.
  EXPECT_GE(counters.interstitialLoadFailures, 3) << "the game stopped asking for interstitials";
  EXPECT_GE(counters.bannerLoadFailures, 1);
  EXPECT_GE(counters.rewardedLoadFailures, 1);
  EXPECT_EQ(session.holding("InterstitialAdLoadFailedEvent").size(),
            static_cast<std::size_t>(counters.interstitialLoadFailures));
  EXPECT_EQ(session.holding("BannerAdLoadFailedEvent").size(),
            static_cast<std::size_t>(counters.bannerLoadFailures));
  EXPECT_EQ(session.holding("no rewarded video to load").size(),
            static_cast<std::size_t>(counters.rewardedLoadFailures));
  EXPECT_EQ(session.holding("ShowFailedEvent").size(),
            static_cast<std::size_t>(counters.interstitialShowFailures + counters.rewardedShowFailures));
  for (const std::string& line : session.holding("InterstitialAdLoadFailedEvent")) {
    EXPECT_NE(line.find("no fill"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace pulp::test
