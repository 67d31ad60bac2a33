/*
 * Restores the shared static members one by one; a new member needs a line here too.
 */
#include "gameplay/GameManager.h"

namespace pulp {

void GameManager::resetForTests() {
  Fruit1 = 0;
  Fruit2 = 0;
  Fruit3 = 0;
  Fruit4 = 0;
  AllGameLoaded = false;
  GameLink.clear();
  SelectedStraw = {};
  RewardInterstitial = false;
  CheckLoaded = false;
}

}  // namespace pulp
