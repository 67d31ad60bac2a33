// The preview cycle on the play scene's spot: its pace, Refresh, a second cycle, a spot that goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/Scheduler.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Ui.h"
#include "promotion/PromoTestKit.h"

namespace pulp::test {
namespace {

using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;

// A frame sprite told apart by its width in pixels.
Sprite frameOfWidth(int width) {
  auto image = std::make_shared<ImageData>();
  image->width = width;
  image->height = 1;
  image->rgba.assign(static_cast<std::size_t>(width) * 4, 255);
  return Sprite::fromImage(image);
}

// One moment at which the spot changed picture: game-clock seconds and the new frame's width.
struct Change {
  double time;
  int width;
};

std::vector<int> widths(const std::vector<Change>& changes) {
  std::vector<int> out;
  for (const Change& c : changes) out.push_back(c.width);
  return out;
}

// A spot as the play scene makes it: an object with an image, inactive until the first frame is shown.
SceneObject makeSpot(const char* name) {
  SceneObject spot = createObject(name);
  spot.add<Image>();
  spot.setActive(false);
  return spot;
}

class PreviewCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    w.scenes.scene("Play", loaderScene(""));
    w.start();
    w.engine->step();
    l = &loader();
    l->spriteRenderer = makeSpot("Spot");
  }
  // Game g gets frames of widths 10*g+1, 10*g+2, ...
  void loadGames(const std::vector<int>& frameCounts) {
    for (std::size_t g = 0; g < frameCounts.size(); ++g) {
      DownloadSprite frames;
      for (int k = 0; k < frameCounts[g]; ++k) frames.Push(frameOfWidth(static_cast<int>(10 * g) + 1 + k));
      l->GameList.push_back(frames);
      l->DownloadedGameLink.push_back("p.game" + std::to_string(g));
    }
  }
  int shownWidth() const {
    const Image* image = l->spriteRenderer.get<Image>();
    return image && image->sprite.image() && l->spriteRenderer.activeSelf() ? image->sprite.image()->width
                                                                            : 0;
  }
  // Steps for `seconds`, writing down every change of the picture on the spot.
  std::vector<Change> watch(double seconds) {
    std::vector<Change> changes;
    int shown = shownWidth();
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      w.engine->step();
      const int now = shownWidth();
      if (now != shown && now != 0) changes.push_back({Clock::time(), now});
      shown = now;
    }
    return changes;
  }

  PromoWorld w;
  GetSplashLink* l = nullptr;
};

TEST_F(PreviewCycle, ShowsTheFramesInTurnEveryHalfSecondFromSixTenthsOfASecondOn) {
  loadGames({3});
  const double start = Clock::time();
  l->startTask(l->ShowPreview());

  const std::vector<Change> changes = watch(2.5);

  EXPECT_EQ(GameManager::GameLink, "p.game0");
  ASSERT_THAT(widths(changes), ElementsAre(1, 2, 3, 1));
  EXPECT_NEAR(changes[0].time - start, 0.6, kFrame + 1e-9);
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i].time - changes[i - 1].time, 0.5, 1e-6);
  EXPECT_TRUE(l->spriteRenderer.activeSelf());
}

TEST_F(PreviewCycle, ANewPreviewReplacesTheRunningCycleSoThePaceStays) {
  loadGames({3});
  l->startTask(l->ShowPreview());
  watch(1.2);  // the first cycle has shown frames 1 and 2
  const double restart = Clock::time();
  l->startTask(l->ShowPreview());

  const std::vector<Change> changes = watch(2.0);

  // One cycle only, started afresh: frames 1, 2, 3 from the start, half a second apart.
  ASSERT_THAT(widths(changes), ElementsAre(1, 2, 3));
  EXPECT_NEAR(changes[0].time - restart, 0.6, kFrame + 1e-9);
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i].time - changes[i - 1].time, 0.5, 1e-6);
}

TEST_F(PreviewCycle, RefreshWithTwoGamesAlwaysSwitchesToTheOther) {
  loadGames({2, 2});
  l->startTask(l->ShowPreview());
  watch(0.7);
  for (int round = 0; round < 6; ++round) {
    const int before = l->RandomIndex;
    l->Refresh();
    EXPECT_NE(l->RandomIndex, before);
    EXPECT_EQ(GameManager::GameLink, "p.game" + std::to_string(l->RandomIndex));
    const std::vector<Change> changes = watch(0.7);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().width, 10 * l->RandomIndex + 1);  // the shown frames are the linked game's
  }
}

TEST_F(PreviewCycle, RefreshAmongThreeGamesNeverRepeatsAndReachesBothOthers) {
  loadGames({1, 1, 1});
  Random::seed(7);
  std::vector<int> picks(3, 0);
  for (int round = 0; round < 60; ++round) {
    const int before = l->RandomIndex;
    l->Refresh();
    ASSERT_NE(l->RandomIndex, before);
    ++picks[static_cast<std::size_t>(l->RandomIndex)];
  }
  for (int p : picks) EXPECT_GT(p, 5);
}

TEST_F(PreviewCycle, RefreshWithOneGameKeepsShowingItAndWithNoneShowsNothing) {
  loadGames({2});
  l->Refresh();
  EXPECT_EQ(l->RandomIndex, 0);
  EXPECT_EQ(GameManager::GameLink, "p.game0");
  EXPECT_THAT(widths(watch(1.2)), ElementsAre(1, 2));

  l->GameList.clear();
  l->DownloadedGameLink.clear();
  l->Refresh();
  EXPECT_TRUE(watch(1.5).empty());
  EXPECT_EQ(w.log.holding("Refresh with no loaded preview game"), 1);
}

TEST_F(PreviewCycle, ASpotThatIsGoneEndsTheCycleAndTheNextSpotTakesOver) {
  loadGames({2, 2});
  l->startTask(l->ShowPreview());
  watch(0.7);
  const std::size_t tasksWhileRunning = w.engine->taskScheduler().taskCount();
  l->spriteRenderer.destroy();  // the play scene goes
  watch(1.2);
  EXPECT_LT(w.engine->taskScheduler().taskCount(), tasksWhileRunning);

  // The next play scene hands over its own spot, then refreshes.
  l->spriteRenderer = makeSpot("NextSpot");
  l->Refresh();
  EXPECT_THAT(widths(watch(1.2)), ElementsAre(11, 12));
}

}  // namespace
}  // namespace pulp::test
