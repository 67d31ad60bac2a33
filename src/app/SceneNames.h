#pragma once
#include <string_view>

namespace pulp {

/// The splash scene, loaded once consent is given.
inline constexpr std::string_view kSplashScene = "P-Splash";
/// The play scene.
inline constexpr std::string_view kPlayScene = "2 GamePLay";

}  // namespace pulp
