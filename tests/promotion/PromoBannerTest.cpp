// The promotion banner over real downloads: rotation every "BannerRefreshTime" seconds, taps, hiding, a
// refresh time that is not a number, an installed game, and failed images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Ui.h"
#include "promotion/PromoTestKit.h"

namespace pulp::test {
namespace {

using ::testing::ElementsAre;

const char* kPromoScene = R"({"objects": [
  {"name": "CrossPromotion", "components": [{"type": "CrossPromotion"}], "children": [
    {"name": "Unused"},
    {"name": "BannerSlot", "active": false, "components": [{"type": "Image"}]},
    {"name": "InterstitialPanel", "active": false, "components": [{"type": "Image"}]}]}]})";

// One moment at which the slot changed: game-clock seconds and the shown banner's width (0: hidden).
struct Change {
  double time;
  int width;
};

class PromoBanner : public ::testing::Test {
 protected:
  void SetUp() override {
    w.scenes.scene("Promo", kPromoScene);
    w.start();
    w.engine->step();
    cp = CrossPromotion::cp.get();
    ASSERT_NE(cp, nullptr);
    slot = Scenes::findActive("CrossPromotion").child(1);
  }
  // Banners "p.a", "p.b", ... whose images are 1, 2, ... pixels wide, served by the local server.
  void serveBanners(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name(1, static_cast<char>('a' + i));
      w.server.serve("/banner/" + name + ".png", makePng(i + 1, 1), "image/png");
      CrossPromotion::bannerPackages.push_back("p." + name);
      CrossPromotion::bannerLinks.push_back(w.server.url("/banner/" + name + ".png"));
    }
    CrossPromotion::totalBannerLinks = count;
  }
  int shown() const {
    const Image* image = slot.get<Image>();
    if (!slot.activeSelf() || !image || !image->sprite.image()) return 0;
    return image->sprite.image()->width;
  }
  std::vector<Change> watch(double seconds) {
    std::vector<Change> changes;
    int before = shown();
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      w.engine->step();
      w.downloads.waitForActivity(2);
      if (shown() != before) changes.push_back({Clock::time(), shown()});
      before = shown();
    }
    return changes;
  }
  static std::vector<int> widths(const std::vector<Change>& changes) {
    std::vector<int> out;
    for (const Change& c : changes) out.push_back(c.width);
    return out;
  }

  PromoWorld w;
  CrossPromotion* cp = nullptr;
  SceneObject slot;
};

TEST_F(PromoBanner, RotatesThroughTheBannersEveryRefreshTime) {
  serveBanners(3);
  w.store.setString("BannerRefreshTime", "2");
  cp->RequestBanner();

  const std::vector<Change> changes = watch(7.0);

  // The first banner shows as soon as it arrives, then B, C, A, each after 2 s.
  ASSERT_THAT(widths(changes), ElementsAre(1, 2, 3, 1));
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i].time - changes[i - 1].time, 2.0, 1e-6);
  EXPECT_EQ(w.server.hits("/banner/a.png"), 2);
}

TEST_F(PromoBanner, ATapOpensTheBannerOnScreenNotTheOneLoading) {
  serveBanners(3);
  w.store.setString("BannerRefreshTime", "2");
  cp->RequestBanner();
  ASSERT_TRUE(w.stepUntil([&] { return shown() == 1; }));
  ASSERT_EQ(CrossPromotion::bannerlinkNumber, 1);  // the next one is on its way

  cp->ClickBanner();

  EXPECT_THAT(w.urls.opened, ElementsAre("market://details?id=p.a"));
  EXPECT_EQ(w.log.exactly("BSClicked Time :1"), 1);
}

TEST_F(PromoBanner, ShowingTheInterstitialHidesTheBannerAndStopsItsChanges) {
  serveBanners(2);
  w.store.setString("BannerRefreshTime", "1");
  w.store.setString("CPF", "true");
  CrossPromotion::interstitialPackages = {"p.i"};
  CrossPromotion::interstitalLinks = {Sprite::fromAsset("promo/game0_icon.svg")};
  CrossPromotion::totalInterstitialLinks = 1;
  cp->RequestBanner();
  ASSERT_TRUE(w.stepUntil([&] { return shown() == 1; }));
  cp->RequestInterstitial();

  cp->ShowInterstitial();

  EXPECT_FALSE(slot.activeSelf());
  EXPECT_FALSE(cp->BannerShowing());
  EXPECT_TRUE(watch(3.0).empty());
  cp->ShowBanner();  // the changes start again only when asked
  EXPECT_EQ(shown(), 2);
}

TEST_F(PromoBanner, ARefreshTimeThatIsNotANumberFallsBackToThirtySeconds) {
  serveBanners(2);
  w.store.setString("BannerRefreshTime", "soon");
  cp->RequestBanner();
  ASSERT_TRUE(w.stepUntil([&] { return shown() == 1; }));
  const double first = Clock::time();

  const std::vector<Change> changes = watch(31.0);

  ASSERT_THAT(widths(changes), ElementsAre(2));
  EXPECT_NEAR(changes[0].time - first, 30.0, 2.0 / 60);
  EXPECT_EQ(w.log.holding("BannerRefreshTime \"soon\" is not a number"), 2);  // once for each banner shown
}

TEST_F(PromoBanner, AnInstalledGameLeavesTheRotation) {
  serveBanners(3);
  w.installed.add("p.a");
  w.store.setString("BannerRefreshTime", "1");
  cp->RequestBanner();

  const std::vector<Change> changes = watch(3.5);

  EXPECT_THAT(CrossPromotion::bannerPackages, ElementsAre("p.b", "p.c"));
  EXPECT_EQ(CrossPromotion::totalBannerLinks, 2);
  EXPECT_EQ(w.server.hits("/banner/a.png"), 0);
  // The entry that moved into the dropped one's place waits for the next turn: C, then B.
  ASSERT_GE(changes.size(), 2u);
  EXPECT_EQ(changes[0].width, 3);
  EXPECT_EQ(changes[1].width, 2);
}

TEST_F(PromoBanner, AFailedFirstImageTriesTheNextEntryOnceRoundTheList) {
  serveBanners(2);
  CrossPromotion::bannerLinks[0] = w.server.url(LocalHttpServer::kNotFound);
  w.store.setString("BannerRefreshTime", "5");
  cp->RequestBanner();
  ASSERT_TRUE(w.stepUntil([&] { return shown() == 2; }));
  EXPECT_EQ(w.log.holding("promotion banner image failed"), 1);
}

// Every image failing ends after one round, without a busy loop of downloads.
TEST_F(PromoBanner, EveryImageFailingStopsAfterOneRound) {
  CrossPromotion::bannerPackages = {"p.a", "p.b", "p.c"};
  CrossPromotion::bannerLinks = {w.server.url(LocalHttpServer::kNotFound),
                                 w.server.url(LocalHttpServer::kWrongType), "file:///etc/hostname"};
  CrossPromotion::totalBannerLinks = 3;
  cp->RequestBanner();
  w.stepFor(1.0);

  EXPECT_EQ(w.log.holding("promotion banner image failed"), 3);
  EXPECT_EQ(w.server.hits(LocalHttpServer::kNotFound), 1);
  EXPECT_FALSE(slot.activeSelf());
}

TEST_F(PromoBanner, EmptyListsHideTheSlot) {
  slot.setActive(true);
  cp->ShowBanner();
  EXPECT_FALSE(slot.activeSelf());
  cp->RequestBanner();
  EXPECT_EQ(w.log.exactly("Requesting Banner 0"), 1);
}

TEST_F(PromoBanner, TheSizeLineFollowsTheLogSwitch) {
  serveBanners(1);
  w.store.setString("BannerRefreshTime", "5");
  AppControllerAds::PutOffLogs = false;
  cp->RequestBanner();
  ASSERT_TRUE(w.stepUntil([&] { return shown() == 1; }));
  EXPECT_EQ(w.log.exactly("Banner : 1"), 1);
}

}  // namespace
}  // namespace pulp::test
