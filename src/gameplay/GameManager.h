#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Component.h"

namespace pulp {

/// Shared game state that outlives a scene load but not the process. The game uses only the static members;
/// the component itself carries nothing. Every member starts as zero, false or empty.
class GameManager : public Component {
 public:
  /// Taps on the fruit buttons at sibling indices 0..3 in this play; reset at play start.
  static inline std::int32_t Fruit1 = 0;
  static inline std::int32_t Fruit2 = 0;
  static inline std::int32_t Fruit3 = 0;
  static inline std::int32_t Fruit4 = 0;
  /// True once the preview images of every available promoted game are downloaded.
  static inline bool AllGameLoaded = false;
  /// Store package name of the promoted game on show.
  static inline std::string GameLink;
  /// Selection marker of the straw in use. A handle: it reads empty once the marker's scene is gone.
  static inline SceneObject SelectedStraw;
  /// Carries no behaviour; kept with its accessors.
  static inline bool RewardInterstitial = false;
  /// True once the first promotion preview has been shown; later plays refresh it.
  static inline bool CheckLoaded = false;

  static const std::string& getGameLink() { return GameLink; }
  static void setGameLink(std::string link) { GameLink = std::move(link); }
  static SceneObject getSelectedStraw() { return SelectedStraw; }
  static void setSelectedStraw(SceneObject marker) { SelectedStraw = marker; }
  static bool getRewardInterstitial() { return RewardInterstitial; }
  static void setRewardInterstitial(bool value) { RewardInterstitial = value; }

  /// Puts every member back to its start value (tests run many games in one process).
  static void resetForTests();
};

}  // namespace pulp
