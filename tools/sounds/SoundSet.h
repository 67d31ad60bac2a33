// Every sound the game ships: its file name, how it is made and how loud it ends up.
#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace sounds {

/// One sound of the set.
struct SoundEntry {
  std::string file;     // name in assets/sounds, e.g. "click.wav"
  Samples (*render)();  // synthesises the raw samples
  double peakDbfs;      // level the samples are scaled to (always below -1 dBFS)
  double minSeconds;    // allowed length, checked after writing
  double maxSeconds;
  bool loops;  // a loop has no fades: its seam must be continuous instead
};

/// The whole set, music first.
const std::vector<SoundEntry>& soundSet();

}  // namespace sounds
