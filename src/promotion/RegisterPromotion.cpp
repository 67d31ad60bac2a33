/*
 * Adds the promotion components to the shared component registry, each under a string equal to its
 * class name.
 */
#include "promotion/RegisterPromotion.h"

#include "platform/Registry.h"
#include "promotion/CrossPromotion.h"
#include "promotion/GetSplashLink.h"
#include "promotion/LoadingMoreGame.h"
#include "promotion/LoadingNativeAD.h"
#include "promotion/MoreGame.h"
#include "promotion/MoreGameMenuShow.h"
#include "promotion/MoreGameShowTime.h"

namespace pulp {
void registerPromotionComponents() {
  ComponentRegistry& registry = ComponentRegistry::instance();
  registry.addDescribed<GetSplashLink>("GetSplashLink");
  registry.addDescribed<CrossPromotion>("CrossPromotion");
  registry.addDescribed<MoreGame>("MoreGame");
  registry.addDescribed<MoreGameShowTime>("MoreGameShowTime");
  registry.addDescribed<MoreGameMenuShow>("MoreGameMenuShow");
  // The two marker classes declare no describe function, so they are added by name alone, without
  // fields or operations.
  registry.add<LoadingMoreGame>("LoadingMoreGame");
  registry.add<LoadingNativeAD>("LoadingNativeAD");
}

}  // namespace pulp
