/*
 * Hands registration on to each subsystem's own function; GameSetup calls it before creating the
 * engine, so the types exist when scenes load.
 */
#include "game/GameComponents.h"

#include "ads/RegisterAds.h"
#include "app/RegisterApp.h"
#include "gameplay/RegisterGameplay.h"
#include "promotion/RegisterPromotion.h"
#include "services/RegisterServices.h"

namespace pulp {

void registerGameComponents() {
  registerAdsComponents();
  registerAppComponents();
  registerPromotionComponents();
  registerGameplayComponents();
  registerServicesComponents();
}

}  // namespace pulp
