// The promotion interstitial: rotation with and without repeat, installed games dropped, muting and
// restoring the sound, the back key, and the quiet paths with empty lists or the switch off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "promotion/PromoTestKit.h"

namespace pulp::test {
namespace {

using ::testing::ElementsAre;

// The component's object: child 0 untouched, child 1 the banner slot, child 2 the interstitial panel; and
// two sound players.
const char* kPromoScene = R"({"objects": [
  {"name": "CrossPromotion", "components": [{"type": "CrossPromotion"}], "children": [
    {"name": "Unused"},
    {"name": "BannerSlot", "active": false, "components": [{"type": "Image"}]},
    {"name": "InterstitialPanel", "active": false, "components": [{"type": "Image"}]}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "music.wav", "volume": 0.55}]},
  {"name": "Click", "components": [{"type": "AudioSource", "clip": "click.wav", "volume": 0.9}]}]})";

Sprite pictureOfWidth(int width) {
  auto image = std::make_shared<ImageData>();
  image->width = width;
  image->height = 1;
  image->rgba.assign(static_cast<std::size_t>(width) * 4, 255);
  return Sprite::fromImage(image);
}

class PromoInterstitial : public ::testing::Test {
 protected:
  void SetUp() override {
    w.scenes.scene("Promo", kPromoScene);
    w.start();
    w.engine->step();
    cp = CrossPromotion::cp.get();
    ASSERT_NE(cp, nullptr);
    panel = Scenes::findActive("CrossPromotion").child(2);
  }
  // Entries "p.a", "p.b", ... with pictures 1, 2, ... pixels wide.
  void fill(int count) {
    for (int i = 0; i < count; ++i) {
      CrossPromotion::interstitialPackages.push_back(std::string("p.") + static_cast<char>('a' + i));
      CrossPromotion::interstitalLinks.push_back(pictureOfWidth(i + 1));
    }
    CrossPromotion::totalInterstitialLinks = count;
  }
  // The width of the picture on the panel while it is on screen, else 0.
  int onScreen() const {
    const Image* image = panel.get<Image>();
    if (!panel.activeSelf() || !image || !image->overrideSprite.image()) return 0;
    return image->overrideSprite.image()->width;
  }
  float volume(const char* name) const { return Scenes::findActive(name).get<AudioSource>()->volume; }

  PromoWorld w;
  CrossPromotion* cp = nullptr;
  SceneObject panel;
};

struct RotationCase {
  const char* name;
  std::string repeat;
  std::vector<int> shown;           // what six tries to show put on screen, 0 for nothing
  std::vector<std::string> opened;  // store pages opened by the clicks (every other close is a cancel)
};

class InterstitialRotation : public PromoInterstitial, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(InterstitialRotation, GoesThroughTheEntriesInTurn) {
  w.store.setString("CPF", "true");
  w.store.setString("Repeat", GetParam().repeat);
  fill(3);
  cp->RequestInterstitial();

  std::vector<int> shown;
  for (int round = 0; round < 6; ++round) {
    cp->ShowInterstitial();
    shown.push_back(onScreen());
    if (!cp->InterstitialShowing()) continue;
    // Clicked and cancelled closes alike advance the rotation.
    if (round % 2 == 0) {
      cp->ClickInterstitial();
    } else {
      cp->CancelInterstitial();
    }
    EXPECT_FALSE(panel.activeSelf());
  }

  EXPECT_EQ(shown, GetParam().shown);
  EXPECT_EQ(w.urls.opened, GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Repeat, InterstitialRotation,
    ::testing::Values(
        RotationCase{"On",
                     "true",
                     {1, 2, 3, 1, 2, 3},
                     {"market://details?id=p.a", "market://details?id=p.c", "market://details?id=p.b"}},
        RotationCase{
            "Off", "no", {1, 2, 3, 0, 0, 0}, {"market://details?id=p.a", "market://details?id=p.c"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PromoInterstitial, AGameInstalledSinceTheListWasMadeIsDroppedFromBothLists) {
  w.store.setString("CPF", "true");
  fill(3);
  w.installed.add("p.b");
  cp->RequestInterstitial();
  cp->ShowInterstitial();
  cp->CancelInterstitial();  // the next in turn is p.b: installed, so p.c moves up and is made ready

  EXPECT_THAT(CrossPromotion::interstitialPackages, ElementsAre("p.a", "p.c"));
  EXPECT_EQ(CrossPromotion::interstitalLinks.size(), 2u);
  EXPECT_EQ(CrossPromotion::totalInterstitialLinks, 2);
  EXPECT_EQ(w.log.exactly("if : 1"), 1);
  cp->ShowInterstitial();
  EXPECT_EQ(onScreen(), 3);
}

TEST_F(PromoInterstitial, SilencesEverySoundWhileShownAndTurnsThemFullOnAfter) {
  w.store.setString("CPF", "true");
  fill(2);
  cp->RequestInterstitial();
  App::setAudioListenerEnabled(false);

  cp->ShowInterstitial();
  EXPECT_EQ(volume("Music"), 0.0f);
  EXPECT_EQ(volume("Click"), 0.0f);
  EXPECT_TRUE(cp->InterstitialShowing());

  cp->CancelInterstitial();
  // Full volume, not the 0.55 and 0.9 they had.
  EXPECT_EQ(volume("Music"), 1.0f);
  EXPECT_EQ(volume("Click"), 1.0f);
  EXPECT_TRUE(App::audioListenerEnabled());
}

TEST_F(PromoInterstitial, EachBackKeyPressCancelsHalfASecondLater) {
  w.store.setString("CPF", "true");
  fill(3);
  w.store.setString("Repeat", "true");
  cp->RequestInterstitial();
  cp->ShowInterstitial();
  ASSERT_TRUE(cp->InterstitialShowing());

  w.engine->pressBack();
  w.engine->step();
  w.engine->pressBack();  // a second press in the next frame schedules a second cancel
  w.engine->step();
  w.stepFor(0.45);
  EXPECT_TRUE(cp->InterstitialShowing());
  EXPECT_EQ(CrossPromotion::linkNumber, 0);

  w.stepFor(0.1);
  EXPECT_FALSE(cp->InterstitialShowing());
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(CrossPromotion::linkNumber, 2);
  EXPECT_EQ(w.log.exactly("Interstitial Value CLicked 0    p.a"), 1);
  EXPECT_EQ(w.log.exactly("Interstitial Value CLicked 1    p.b"), 1);

  // A press while nothing is on screen does nothing.
  w.engine->pressBack();
  w.stepFor(1.0);
  EXPECT_EQ(CrossPromotion::linkNumber, 2);
}

TEST_F(PromoInterstitial, CancelLogLineFollowsTheLogSwitch) {
  fill(1);
  AppControllerAds::PutOffLogs = true;
  cp->CancelInterstitial();
  EXPECT_EQ(w.log.exactly("Interstial is canceled"), 0);
  AppControllerAds::PutOffLogs = false;
  cp->CancelInterstitial();
  EXPECT_EQ(w.log.exactly("Interstial is canceled"), 1);
}

TEST_F(PromoInterstitial, EmptyListsOnlyLogAndTheSwitchOffOnlyLogs) {
  cp->RequestInterstitial();
  EXPECT_THAT(w.log.lines, ElementsAre("Problem is here 0  0"));

  w.log.clear();
  fill(1);
  w.store.setString("CPF", "false");
  cp->RequestInterstitial();
  w.log.clear();
  cp->ShowInterstitial();
  EXPECT_THAT(w.log.lines, ElementsAre("if", "else"));
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(volume("Music"), 0.55f);
}

TEST_F(PromoInterstitial, ShowingLogsTheStoreLinkOfTheEntry) {
  w.store.setString("CPF", "true");
  fill(2);
  cp->RequestInterstitial();
  w.log.clear();
  cp->ShowInterstitial();
  EXPECT_EQ(w.log.exactly("Custom InterstitialLog: market://details?id=p.a    0"), 1);
  EXPECT_FALSE(cp->InterstitialIsLoaded());  // taken off the ready slot once on screen
}

}  // namespace
}  // namespace pulp::test
