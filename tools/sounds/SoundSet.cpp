#include "SoundSet.h"

#include "Effects.h"
#include "MusicLoop.h"

namespace sounds {

const std::vector<SoundEntry>& soundSet() {
  // Effects sit a little below the music's peak so a click never jumps out over it.
  static const std::vector<SoundEntry> set{
      {"music.wav", renderMusicLoop, -3.0, 16.0, 24.0, true},
      {"click.wav", renderClick, -6.0, 0.03, 0.2, false},
      {"pop.wav", renderPop, -4.0, 0.1, 0.4, false},
      {"blender.wav", renderBlender, -4.0, 2.0, 3.0, false},
      {"jug.wav", renderJug, -4.0, 1.6, 2.4, false},
      {"drink.wav", renderDrink, -4.0, 1.2, 1.8, false},
      {"coins.wav", renderCoins, -3.0, 0.5, 1.5, false},
      {"buy.wav", renderBuy, -3.0, 0.5, 1.5, false},
      {"reward.wav", renderReward, -3.0, 1.0, 2.0, false},
  };
  return set;
}

}  // namespace sounds
