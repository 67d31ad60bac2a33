#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace pulp {

class Engine;
class DesktopAdsNetwork;

/// What the bot is asked to do; every field carries its default.
struct AutoPlayConfig {
  /// Levels to finish, counted from the level the store holds.
  int levels = 100;
  /// Frames between two of the bot's presses (a player does not tap every frame).
  int pressGapFrames = 6;
  /// Frames between two fruit taps: about three taps a second, the pace of a player who watches the pile.
  int fruitGapFrames = 20;
  /// Watch a rewarded video after every this many levels, when one is available (0: never).
  int videoEvery = 10;
  /// Give up on a level after this many seconds of game time or this many fruit taps.
  double levelTimeLimit = 120;
  int tapLimit = 400;
  /// Gives up after this much game time in a scene that is not the play scene.
  double sceneTimeLimit = 60;
};

/// What the bot did.
struct AutoPlaySummary {
  int levelsDone = 0;
  int coins = 0;
  int straws = 0;  ///< straws owned
  int videos = 0;  ///< rewarded videos watched to their end
  int interstitials = 0;
  double gameSeconds = 0;
  bool failed = false;
  std::string failure;  ///< why, when failed
};

/// A bot that plays as a player does, only through pointer presses and the back key: accepts the consent
/// screen, opens the play scene, taps fruit until the blender button takes input, blends, waits through the
/// blend, fill and drink, buys straws when it can, watches a rewarded video now and then, closes the ads that
/// cover the screen, and goes on to the next level. Call beforeFrame() before every Engine::step().
class AutoPlayer {
 public:
  AutoPlayer(Engine& engine, DesktopAdsNetwork* ads, AutoPlayConfig config = {});

  /// Decides this frame's press, if any. Returns false once the bot has finished or given up.
  bool beforeFrame();
  bool finished() const { return done_; }
  /// The run ended before the bot did (the last screenshot, the time limit, a closed window): the summary
  /// takes the game as it is now. Not a failure.
  void stop() {
    if (!done_) finish();
  }
  const AutoPlaySummary& summary() const { return summary_; }
  /// Receives the progress line of each level and the closing summary (default: the log).
  std::function<void(const std::string&)> report;

 private:
  void press(SceneObject target);
  void press(Vec2 point);
  void fail(const std::string& why);
  void playScene();
  void levelComplete();
  bool handleAds();
  void finish();

  Engine& engine_;
  DesktopAdsNetwork* ads_;
  AutoPlayConfig config_;
  AutoPlaySummary summary_;
  bool done_ = false;
  bool releasePending_ = false;
  Vec2 releaseAt_;
  int wait_ = 0;
  std::string scene_;
  double sceneSince_ = 0;
  // Per level.
  double levelSince_ = 0;
  int taps_ = 0;
  int nextFruit_ = 0;
  bool blended_ = false;
  bool counted_ = false;
  bool videoAsked_ = false;
  SceneObject playScene_;
};

}  // namespace pulp
