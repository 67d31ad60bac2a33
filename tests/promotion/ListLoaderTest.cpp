// The three list loaders against the local server: off by default, and with `startListLoaders` they fill
// the interstitial, banner and more-games lists from one list catalogue, leaving out installed games and
// picking the images of the screen's orientation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Ui.h"
#include "promotion/PromoTestKit.h"

namespace pulp::test {
namespace {

using ::testing::ElementsAre;

const char* kPromoObject =
    R"({"name": "CrossPromotion", "components": [{"type": "CrossPromotion"}], "children": [
    {"name": "Unused"},
    {"name": "BannerSlot", "active": false, "components": [{"type": "Image"}]},
    {"name": "InterstitialPanel", "active": false, "components": [{"type": "Image"}]}]})";

// Serves a main catalogue naming a one-game preview catalogue and the list catalogue "lists.xml" of three
// games; image widths tell the kinds apart: portrait interstitial 10+n, landscape 20+n, icon 30+n, and the
// banner addresses name their orientation.
void serveCatalogues(PromoWorld& w) {
  w.server.serve("/main.xml", catalogue({{"IconLinks", "icons/"},
                                         {"NativeAD", "native.xml"},
                                         {"InterstitialLink", "lists/lists.xml"}}));
  w.server.serve("/native.xml", catalogue(previewEntries({{"p.preview", {"preview.png"}}})));
  w.server.serve("/preview.png", makePng(1, 1), "image/png");
  std::vector<std::pair<std::string, std::string>> entries{
      {"NumberOfGames", "3"}, {"IntCrossPromoFirst", "true"}, {"Repeat", "true"}, {"BannerRefreshTime", "4"}};
  for (int n = 0; n < 3; ++n) {
    const std::string i = std::to_string(n);
    entries.emplace_back("Game" + i, "p.list" + i);
    entries.emplace_back("PortIntImage" + i, "int_port" + i + ".png");
    entries.emplace_back("landIntImage" + i, "int_land" + i + ".png");
    entries.emplace_back("IconImage" + i, "icon" + i + ".png");
    entries.emplace_back("PortBannerImage" + i, "banner_port" + i + ".png");
    entries.emplace_back("landBannerImage" + i, "banner_land" + i + ".png");
    w.server.serve("/lists/int_port" + i + ".png", makePng(10 + n, 1), "image/png");
    w.server.serve("/lists/int_land" + i + ".png", makePng(20 + n, 1), "image/png");
    w.server.serve("/lists/icon" + i + ".png", makePng(30 + n, 1), "image/png");
    w.server.serve("/lists/banner_port" + i + ".png", makePng(40 + n, 1), "image/png");
    w.server.serve("/lists/banner_land" + i + ".png", makePng(50 + n, 1), "image/png");
  }
  w.server.serve("/lists/lists.xml", catalogue(entries));
}

std::vector<int> widths(const std::vector<Sprite>& sprites) {
  std::vector<int> out;
  for (const Sprite& s : sprites) out.push_back(s.image() ? s.image()->width : 0);
  return out;
}

TEST(ListLoaders, StayOffUnlessTheLoaderIsToldToStartThem) {
  PromoWorld w;
  serveCatalogues(w);
  w.scenes.scene("Splash", loaderScene(w.server.url("/main.xml"), "", kPromoObject));
  w.start();
  ASSERT_TRUE(w.stepUntil([] { return GetSplashLink::getSplashLink && loader().walkEnded(); }));
  w.stepFor(0.2);

  EXPECT_EQ(w.server.hits("/lists/lists.xml"), 0);
  EXPECT_TRUE(CrossPromotion::interstitialPackages.empty());
  EXPECT_TRUE(CrossPromotion::bannerPackages.empty());
  EXPECT_TRUE(CrossPromotion::moreGamePackages.empty());
  EXPECT_TRUE(GameManager::AllGameLoaded);  // the previews do not depend on them
}

struct OrientationCase {
  const char* name;
  int width;
  int height;
  std::vector<int> interstitialWidths;
  std::string bannerKind;
};

class ListLoadersFill : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(ListLoadersFill, EveryListFromOneCatalogueWithoutTheInstalledGame) {
  const OrientationCase& c = GetParam();
  PromoWorld w;
  serveCatalogues(w);
  w.installed.add("p.list1");
  w.scenes.scene("Splash",
                 loaderScene(w.server.url("/main.xml"), "\"startListLoaders\": true", kPromoObject));
  w.start(c.width, c.height);

  ASSERT_TRUE(w.stepUntil([] {
    return GetSplashLink::moreGameDownloadingCcomplete && CrossPromotion::interstitalLinks.size() == 2 &&
           CrossPromotion::BannerShowed;
  }));

  // Interstitial: both pairs, the first made ready at once, the switches stored.
  EXPECT_THAT(CrossPromotion::interstitialPackages, ElementsAre("p.list0", "p.list2"));
  EXPECT_EQ(widths(CrossPromotion::interstitalLinks), c.interstitialWidths);
  EXPECT_EQ(CrossPromotion::totalInterstitialLinks, 2);
  EXPECT_TRUE(CrossPromotion::cp->InterstitialIsLoaded());
  EXPECT_EQ(w.store.getString("CPF"), "true");
  EXPECT_EQ(w.store.getString("Repeat"), "true");
  EXPECT_EQ(w.store.getString("NumberOfInterstitialGamesVar"), "3");
  // Banner: addresses resolved against the list catalogue, the first banner on screen.
  EXPECT_THAT(CrossPromotion::bannerPackages, ElementsAre("p.list0", "p.list2"));
  EXPECT_THAT(CrossPromotion::bannerLinks,
              ElementsAre(w.server.url("/lists/banner_" + c.bannerKind + "0.png"),
                          w.server.url("/lists/banner_" + c.bannerKind + "2.png")));
  EXPECT_EQ(CrossPromotion::totalBannerLinks, 2);
  EXPECT_EQ(w.store.getString("BannerRefreshTime"), "4");
  EXPECT_EQ(w.store.getString("NumberOfBannerGamesVar"), "3");
  // More games: the announced count, the two games left and their icons.
  EXPECT_EQ(CrossPromotion::totalMoreGamesLinks, 3);
  EXPECT_THAT(CrossPromotion::moreGamePackages, ElementsAre("p.list0", "p.list2"));
  EXPECT_THAT(widths(CrossPromotion::moreGameLinks), ElementsAre(30, 32));
  EXPECT_EQ(w.store.getString("NumberOfMoreGamesVar"), "3");
  EXPECT_EQ(w.store.getString("InterstitialLink"), w.server.url("/lists/lists.xml"));
  // Banner, more games and one interstitial run, although both others start the interstitial one.
  w.stepFor(0.5);
  EXPECT_EQ(w.server.hits("/lists/lists.xml"), 3);
  EXPECT_EQ(CrossPromotion::interstitialPackages.size(), 2u);
  EXPECT_EQ(w.log.errors.size(), 0u) << ::testing::PrintToString(w.log.errors);
}

INSTANTIATE_TEST_SUITE_P(Screens, ListLoadersFill,
                         ::testing::Values(OrientationCase{"Portrait", 540, 960, {10, 12}, "port"},
                                           OrientationCase{"Landscape", 960, 540, {20, 22}, "land"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ListLoaders, AFailedIconLeavesItsGameOutOfBothMoreGamesLists) {
  PromoWorld w;
  serveCatalogues(w);
  w.server.serve("/lists/icon0.png", "not a picture", "image/png");
  w.scenes.scene("Splash",
                 loaderScene(w.server.url("/main.xml"), "\"startListLoaders\": true", kPromoObject));
  w.start();

  ASSERT_TRUE(w.stepUntil([] { return GetSplashLink::moreGameDownloadingCcomplete; }));

  EXPECT_THAT(CrossPromotion::moreGamePackages, ElementsAre("p.list1", "p.list2"));
  EXPECT_THAT(widths(CrossPromotion::moreGameLinks), ElementsAre(31, 32));
  EXPECT_EQ(w.log.holding("more-games icon left out"), 1);
}

}  // namespace
}  // namespace pulp::test
