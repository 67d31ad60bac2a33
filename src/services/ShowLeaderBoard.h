#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Reports the stored best score to the game's leaderboard each time it is enabled, when the player is
/// signed in.
class ShowLeaderBoard : public Component {
 public:
  /// The leaderboard's identifier, as the player-services platform issued it for the game.
  std::string id2 = "pulpparade_best_01";
  std::int32_t temp1 = 0;
  /// The best score read at the last enabling.
  std::int32_t temp2 = 0;
  std::int32_t temp3 = 0;

  void onEnable() override;
  /// A control may be bound to it; it does nothing.
  void Clicked() {}
  static void describe(TypeBuilder<ShowLeaderBoard>& type);
};

}  // namespace pulp
