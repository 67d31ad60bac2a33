// The menu and play music: a cheerful twelve-bar loop in C major.
#pragma once

#include "Synth.h"

namespace sounds {

/// Tempo of the loop; 126 beats a minute makes a beat exactly 21000 samples at 44100 Hz.
inline constexpr int kMusicBpm = 126;
/// Samples in one beat (exact: 44100 * 60 / 126).
inline constexpr int kMusicSamplesPerBeat = kSampleRate * 60 / kMusicBpm;
/// Twelve bars of four beats: 22.86 s.
inline constexpr int kMusicBeats = 48;
static_assert(kSampleRate * 60 % kMusicBpm == 0, "a beat must be a whole number of samples");

/// Renders the loop. Every note's tail wraps round to the start, so the last sample flows into the first and
/// the loop plays without a gap or a click.
Samples renderMusicLoop();

}  // namespace sounds
