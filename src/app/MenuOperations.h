#pragma once
#include <cstdint>
#include <string_view>

namespace pulp {

/// The music, sound and vibration switches: flips the setting stored under `prefName` ("Music", "Sound" or
/// "Vibration"; any other name does nothing), shows the pressed switch's child 0 ("on") or child 1 ("off"),
/// and stops or restarts the ad manager's "MusicController" or enables or disables its "SoundController".
/// The menu and the play scene both call it from their switch controls.
void settingButton(std::string_view prefName);

/// Opens the game's page in the store `target` (a GameRateElements value) for `packageName`. A target
/// outside the four stores opens nothing; a package name that no package name looks like opens nothing and
/// logs one line.
void rateButton(std::int32_t target, std::string_view packageName);

}  // namespace pulp
