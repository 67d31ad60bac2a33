/*
 * Drives the game with at most one pointer action per frame. beforeFrame() is a chain of early
 * returns: finish a held press, note a scene change, sit out the wait, deal with ads, then act on
 * the current scene. In the play scene, playScene() taps fruit and blends, and hands over to
 * levelComplete() once the next-level buttons show. Per-level state is reset when a new play scene
 * object appears. Both success and failure end in finish(), which fills the summary and stops the
 * bot.
 */
#include "game/AutoPlayer.h"

#include <cstdio>

#include "devices/DesktopAdsNetwork.h"
#include "engine/Engine.h"
#include "gameplay/GameplayManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"

namespace pulp {
namespace {

// Straw 0 counts as owned without a stored value; straws 1 to 12 count when their "<i>Straw" entry
// is 1. The result is therefore 1 to 13.
int strawsOwned() {
  int n = 0;
  for (int i = 0; i < 13; ++i) n += (i == 0 || Prefs::getInt(std::to_string(i) + "Straw") == 1);
  return n;
}

bool usable(SceneObject o) {
  if (!o || !o.activeInHierarchy()) return false;
  const auto* b = o.get<Button>();
  const auto* image = o.get<Image>();
  return b && b->interactable && image && image->raycastTarget && image->enabled();
}

std::string fixed1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

AutoPlayer::AutoPlayer(Engine& engine, DesktopAdsNetwork* ads, AutoPlayConfig config)
    : engine_(engine), ads_(ads), config_(config) {
  report = [](const std::string& line) { Log::line(line); };
}

// Only the pointer-down happens now; the next beforeFrame() sends the release. The wait starts
// counting after that: with a gap of 6, a press at frame 0 is released at frame 1, frames 2 to 7
// wait, and frame 8 decides again.
void AutoPlayer::press(Vec2 point) {
  engine_.pointerDown(point);
  releasePending_ = true;
  releaseAt_ = point;
  wait_ = config_.pressGapFrames;
}

void AutoPlayer::press(SceneObject target) {
  const Vec3 p = target.worldPosition();
  press(Vec2{p.x, p.y});
}

void AutoPlayer::fail(const std::string& why) {
  summary_.failed = true;
  summary_.failure = why;
  report("autoplay: gave up: " + why);
  finish();
}

// Levels and videos are counted as they happen; the other totals are read from the game here, so
// this has to run before the summary is reported.
void AutoPlayer::finish() {
  done_ = true;
  summary_.coins = Prefs::getInt("Coins");
  summary_.straws = strawsOwned();
  summary_.gameSeconds = Clock::time();
  if (ads_) summary_.interstitials = ads_->counters().interstitialShows;
}

bool AutoPlayer::beforeFrame() {
  if (done_) return false;
  // Comes before the scene, wait and ad checks, so a press is released even when it changed the
  // scene or opened an ad.
  if (releasePending_) {  // a press lasts one frame
    engine_.pointerUp(releaseAt_);
    releasePending_ = false;
    return true;
  }
  if (Scenes::activeName() != scene_) {
    scene_ = Scenes::activeName();
    sceneSince_ = Clock::time();
  }
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  // While an ad shows, the scene logic and its time limits are not reached.
  if (handleAds()) return true;
  if (scene_ == "2 GamePLay") {
    playScene();
  } else if (Clock::time() - sceneSince_ > config_.sceneTimeLimit) {
    fail("stuck in scene \"" + scene_ + "\"");
  } else if (scene_ == "0 Start") {
    SceneObject accept = Scenes::findActive("Accept");
    // An Accept button that does not take input yet sends the press to ReadPolicy; a later pass
    // tries Accept again.
    if (accept && !usable(accept)) {
      press(Scenes::findActive("ReadPolicy"));
    } else if (accept) {
      press(accept);
    }
  } else if (scene_ == "1 Main Menu") {
    if (SceneObject play = Scenes::findActive("Play")) press(play);
  }
  // playScene() or fail() may have ended the run during this call.
  return !done_;
}

bool AutoPlayer::handleAds() {
  if (!ads_) return false;
  if (ads_->isShowingInterstitial()) {
    const Vec2 close = ads_->config().look.closePosition;
    press(close);
    return true;
  }
  if (ads_->isShowingVideo()) {
    if (ads_->videoFinished()) {
      ++summary_.videos;
      press(ads_->config().look.closePosition);
    }
    return true;  // a player watches it to its end
  }
  return false;
}

void AutoPlayer::playScene() {
  SceneObject root = Scenes::findActive("Game");
  GameplayManager* game = root ? root.get<GameplayManager>() : nullptr;
  if (!game) return;
  if (root != playScene_) {  // every play scene is a new try at the stored level
    playScene_ = root;
    taps_ = 0;
    nextFruit_ = 0;
    blended_ = false;
    counted_ = false;
    levelSince_ = Clock::time();
  }
  // Checked ahead of the level's time limit and the buttons, so nothing is pressed while loading
  // shows.
  if (game->Loading.activeSelf()) return;  // the next level is on its way
  if (game->NextButtons.activeInHierarchy()) {
    levelComplete();
    return;
  }
  if (Clock::time() - levelSince_ > config_.levelTimeLimit) {
    fail("level " + std::to_string(Prefs::getInt("Levels") + 1) + " took over " +
         fixed1(config_.levelTimeLimit) + " s");
    return;
  }
  // Stays set until a new play scene appears. The time limit above still applies, so a blend that
  // never completes ends in fail().
  if (blended_) return;  // the blend, the fill and the drink play out
  // Tested before any fruit tap, so tapping stops as soon as the blender takes input.
  if (usable(game->BlenderButton)) {
    press(game->BlenderButton);
    blended_ = true;
    return;
  }
  // Tap the level's fruit buttons in turn.
  SceneObject level = game->Levels.child(Prefs::getInt("Levels"));
  if (!level.activeInHierarchy()) return;  // the controller shows it in its start step
  SceneObject row = level.findChild("Fruits");
  if (!row || row.childCount() == 0) {
    fail("level " + std::to_string(Prefs::getInt("Levels") + 1) + " has no fruit buttons");
    return;
  }
  if (taps_ >= config_.tapLimit) {
    fail("level " + std::to_string(Prefs::getInt("Levels") + 1) + " was not full after " +
         std::to_string(taps_) + " taps");
    return;
  }
  // Cycles through the row: three buttons are tapped 0, 1, 2, 0 and so on.
  press(row.child(nextFruit_++ % row.childCount()));
  // Must follow press(), which sets wait_ to the shorter general gap.
  wait_ = config_.fruitGapFrames;
  ++taps_;
}

// Runs again on each deciding frame while the next-level buttons show, making at most one press
// per call. Several straws are thus bought over several calls, and `counted_` keeps the level from
// being counted twice.
void AutoPlayer::levelComplete() {
  GameplayManager* game = Scenes::findActive("Game").get<GameplayManager>();
  if (!counted_) {
    counted_ = true;
    ++summary_.levelsDone;
    report("level " + std::to_string(Prefs::getInt("Levels") + 1) + " done (" +
           std::to_string(summary_.levelsDone) + "/" + std::to_string(config_.levels) +
           "): " + std::to_string(taps_) + " taps, coins " + std::to_string(Prefs::getInt("Coins")) +
           ", straws " + std::to_string(strawsOwned()) + "/13, game time " + fixed1(Clock::time()) + " s");
    videoAsked_ = false;
  }
  // Spend coins on straws while a purchase can grant a new one. Past 13 counted purchases the button still
  // looks usable but buys nothing (a store can count more purchases than straws), so the bot moves on.
  if (usable(game->BuyStraw) && strawsOwned() < 13 && Prefs::getInt("StrawCollected") <= 12) {
    press(game->BuyStraw);
    return;
  }
  // With videoEvery at 10 this holds after levels 10, 20 and so on; videoAsked_ limits it to one
  // request per level.
  if (!videoAsked_ && config_.videoEvery > 0 && summary_.levelsDone % config_.videoEvery == 0 &&
      usable(game->RewardButton)) {
    videoAsked_ = true;
    press(game->RewardButton);
    return;
  }
  if (summary_.levelsDone >= config_.levels) {
    // finish() goes first because the report prints the coins, straws and game time it fills in.
    finish();
    report("autoplay: " + std::to_string(summary_.levelsDone) + " levels done, coins " +
           std::to_string(summary_.coins) + ", straws " + std::to_string(summary_.straws) + "/13, videos " +
           std::to_string(summary_.videos) + ", game time " + fixed1(summary_.gameSeconds) + " s");
    return;
  }
  SceneObject next = game->NextButtons.findChild("Next");
  if (next) press(next);
}

}  // namespace pulp
