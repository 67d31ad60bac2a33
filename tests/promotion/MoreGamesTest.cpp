// The more-games screens: the list in portrait and landscape, item taps, the close control, and the menu
// button that waits for the icons and then turns through them every 5 s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Ui.h"
#include "promotion/MoreGameMenuShow.h"
#include "promotion/MoreGameShowTime.h"
#include "promotion/PromoTestKit.h"

namespace pulp::test {
namespace {

using ::testing::ElementsAre;

// Builds a one-row image with every byte 255. Only its width matters: it is the mark by which the
// tests tell one game's icon from another.
Sprite iconOfWidth(int width) {
  auto image = std::make_shared<ImageData>();
  image->width = width;
  image->height = 1;
  image->rgba.assign(static_cast<std::size_t>(width) * 4, 255);
  return Sprite::fromImage(image);
}

// Fills the package and icon lists in step, so index i means the same game in both: game 0 is
// "p.more0" with an icon 1 pixel wide, game 2 is "p.more2" with one 3 pixels wide. Widths start at
// 1, which leaves 0 free to mean no picture. It appends, so a second call would repeat the names
// from "p.more0".
void listGames(int count) {
  for (int i = 0; i < count; ++i) {
    CrossPromotion::moreGamePackages.push_back("p.more" + std::to_string(i));
    CrossPromotion::moreGameLinks.push_back(iconOfWidth(i + 1));
  }
}

// A list of four prepared items, each with an icon holder and an item component answering its tap.
std::string listObject(const std::string& name) {
  std::string items;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) items += ", ";
    // Item and icon both start inactive, so one found active later was switched on by the code
    // under test.
    items += R"({"name": ")" + name + "Item" + std::to_string(i) +
             R"(", "active": false, "components": [{"type": "MoreGameShowTime"}], "children": [
               {"name": "Icon", "active": false, "components": [{"type": "Image"}]}]})";
  }
  // The "List" suffix has to agree with the port1 and land1 paths in moreGamesScene: "Port" gives
  // "PortList".
  return R"({"name": ")" + name + R"(List", "children": [)" + items + "]}";
}

// Both layouts start inactive and hang beside Screen, whose component gets their paths; the tests
// then see which one it activates.
std::string moreGamesScene() {
  return R"({"objects": [
    {"name": "Screen", "components": [{"type": "MoreGameShowTime", "parent": true, "port": "Port",
      "port1": "Port/PortList", "land": "Land", "land1": "Land/LandList"}]},
    {"name": "Port", "active": false, "children": [)" +
         listObject("Port") + R"(]},
    {"name": "Land", "active": false, "children": [)" +
         listObject("Land") + R"(]}]})";
}

// Which items of a list are active, and the width of each active item's icon.
std::vector<int> shownIcons(SceneObject list) {
  std::vector<int> out;
  for (int i = 0; i < list.childCount(); ++i) {
    const SceneObject item = list.child(i);
    // Hidden items are skipped, so a place in the result counts active items and is not a child
    // index.
    if (!item.activeSelf()) continue;
    const SceneObject icon = item.child(0);
    const Image* image = icon.get<Image>();
    // An active item whose icon is hidden, or lacks an Image or a picture, yields -1. It therefore
    // breaks the expected list instead of dropping out unnoticed.
    out.push_back(icon.activeSelf() && image && image->sprite.image() ? image->sprite.image()->width : -1);
  }
  return out;
}

// One screen size with the root object that must become active for it and the one that must stay
// inactive; name becomes the suffix of the test's name.
struct ScreenCase {
  const char* name;
  int width;
  int height;
  const char* used;
  const char* untouched;
};

class MoreGamesList : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(MoreGamesList, ShowsEveryListedGameInTheLayoutOfTheScreen) {
  const ScreenCase& c = GetParam();
  PromoWorld w;
  listGames(3);
  w.scenes.scene("More", moreGamesScene());
  w.start(c.width, c.height);
  w.engine->step();

  const SceneObject used = Scenes::findActive(c.used);
  ASSERT_TRUE(used);
  // Child 0 of the layout root is its list; three listed games give widths 1, 2, 3 in list order.
  EXPECT_THAT(shownIcons(used.child(0)), ElementsAre(1, 2, 3));
  EXPECT_FALSE(used.child(0).child(3).activeSelf());  // the spare item stays hidden
  EXPECT_FALSE(Scenes::findActive(c.untouched));
  EXPECT_TRUE(w.log.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, MoreGamesList,
                         ::testing::Values(ScreenCase{"Portrait", 540, 960, "Port", "Land"},
                                           ScreenCase{"Landscape", 960, 540, "Land", "Port"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(MoreGamesScreen, AnItemTapOpensItsGameAndTheCloseControlGoesToTheMenu) {
  PromoWorld w;
  listGames(3);
  w.scenes.scene("More", moreGamesScene());
  w.scenes.scene("1 Main Menu", R"({"objects": [{"name": "Menu"}]})");
  // No size is given here, and the lookup of PortItem1 below relies on the default screen using
  // the portrait layout.
  w.start();
  w.engine->step();
  const SceneObject item1 = Scenes::findActive("PortItem1");
  ASSERT_TRUE(item1);

  item1.get<MoreGameShowTime>()->MoreGameClicked();
  EXPECT_EQ(w.log.exactly("p.more1 : Clicked  : 1"), 1);
  EXPECT_THAT(w.urls.opened, ElementsAre("market://details?id=p.more1"));

  // An item past the list writes nothing and opens nothing.
  CrossPromotion::moreGamePackages.resize(1);
  // Emptied so that the line from the first tap cannot count against the second.
  w.log.clear();
  item1.get<MoreGameShowTime>()->MoreGameClicked();
  EXPECT_TRUE(w.log.lines.empty());
  // The opened addresses were not cleared, so the one entry is still that of the first tap.
  EXPECT_EQ(w.urls.opened.size(), 1u);

  Scenes::findActive("Screen").get<MoreGameShowTime>()->Cross();
  w.engine->step();
  EXPECT_EQ(Scenes::activeName(), "1 Main Menu");
}

TEST(MoreGamesScreen, TheListStopsAtTheFirstGameWithoutAnIcon) {
  PromoWorld w;
  listGames(3);
  // Leaves three packages but two icons, so the game at index 2 is listed without a picture.
  CrossPromotion::moreGameLinks.resize(2);
  w.scenes.scene("More", moreGamesScene());
  w.start();
  w.engine->step();

  EXPECT_THAT(shownIcons(Scenes::findActive("PortList")), ElementsAre(1, 2));
  EXPECT_EQ(w.log.errors.size(), 1u);
}

// The menu's more-games button: hidden parts until the icons are in, then one icon every 5 s.
TEST(MoreGamesButton, WaitsForTheIconsThenTurnsThroughThemEveryFiveSeconds) {
  PromoWorld w;
  w.scenes.scene("Menu", R"({"objects": [
    {"name": "MoreButton", "components": [{"type": "Image", "enabled": false}, {"type": "Button", "enabled": false}],
     "children": [
      {"name": "Icon", "components": [{"type": "Image", "enabled": false}, {"type": "MoreGameMenuShow"}]},
      {"name": "Label", "components": [{"type": "Image", "enabled": false}]}]}]})");
  w.start();
  w.engine->step();
  const SceneObject button = Scenes::findActive("MoreButton");
  const SceneObject icon = Scenes::findActive("Icon");
  // Longer than one 5 s turn, so a cycle that did not wait for the icons would have shown itself
  // by now.
  w.stepFor(7);
  EXPECT_FALSE(icon.get<Image>()->enabled());
  EXPECT_FALSE(button.get<Button>()->enabled());

  listGames(2);
  GetSplashLink::moreGameDownloadingCcomplete = true;
  std::vector<std::pair<double, int>> changes;
  const Image* image = icon.get<Image>();
  int before = 0;
  // 18 s at 60 frames a second: a first icon within 3 s leaves room for changes 5, 10 and 15 s
  // later, while a fifth, 20 s later, falls outside.
  for (int frame = 0; frame < 60 * 18; ++frame) {
    w.engine->step();
    // Having no picture counts as 0, so the first icon to appear is recorded as a change too.
    const int now = image->sprite.image() ? image->sprite.image()->width : 0;
    if (now != before) changes.emplace_back(Clock::time(), now);
    before = now;
  }

  EXPECT_TRUE(button.get<Image>()->enabled());
  EXPECT_TRUE(button.get<Button>()->enabled());
  EXPECT_TRUE(button.child(1).get<Image>()->enabled());
  EXPECT_TRUE(image->enabled());
  ASSERT_EQ(changes.size(), 4u);  // icon 0 at the next check, then 1, 0, 1
  EXPECT_EQ(changes[0].second, 1);
  EXPECT_EQ(changes[1].second, 2);
  EXPECT_EQ(changes[2].second, 1);
  EXPECT_EQ(changes[3].second, 2);
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i].first - changes[i - 1].first, 5.0, 1e-6);
}

TEST(MoreGamesButton, EnablingAgainKeepsOneIconEveryFiveSeconds) {
  PromoWorld w;
  listGames(3);
  GetSplashLink::moreGameDownloadingCcomplete = true;
  w.scenes.scene("Menu",
                 R"({"objects": [{"name": "MoreButton", "components": [{"type": "Image"}], "children": [
      {"name": "Icon", "components": [{"type": "Image"}, {"type": "MoreGameMenuShow"}]}]}]})");
  w.start();
  w.engine->step();
  const SceneObject icon = Scenes::findActive("Icon");
  // Stops partway through a 5 s turn, so the first cycle is still pending when the icon is
  // switched off.
  w.stepFor(2);
  icon.setActive(false);
  icon.setActive(true);  // a second enable starts the cycle afresh instead of adding one

  int changes = 0;
  const Image* image = icon.get<Image>();
  // Taken after the second enable, so a picture set during that call is not counted.
  const void* before = image->sprite.identity();
  for (int frame = 0; frame < 60 * 15; ++frame) {
    w.engine->step();
    if (image->sprite.identity() != before) ++changes;
    before = image->sprite.identity();
  }
  // 15 s at one change every 5 s gives 3; a first cycle still running beside the new one would add
  // its own changes.
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace pulp::test
