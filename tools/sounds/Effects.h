// The game's short sound effects. Each returns raw samples at kSampleRate with soft edges; the sound set
// scales them to their final level.
#pragma once

#include "Synth.h"

namespace sounds {

/// A button press: a short woody tock (70 ms).
Samples renderClick();
/// A fruit piece dropping into the blender: a plop over a soft thud (0.22 s).
Samples renderPop();
/// The blender motor spinning up, whirring and spinning down (2.6 s).
Samples renderBlender();
/// Juice pouring into the jug, rising in pitch as it fills (2 s).
Samples renderJug();
/// Three slurps through a straw (1.5 s).
Samples renderDrink();
/// A bright burst of coins for the level reward (1.1 s).
Samples renderCoins();
/// The purchase jingle for a new straw (1 s).
Samples renderBuy();
/// A fanfare with sparkles for a rewarded video (1.7 s).
Samples renderReward();

}  // namespace sounds
