#include "ads/RegisterAds.h"

#include "ads/AdManager.h"
#include "ads/AdStorage.h"
#include "platform/Registry.h"

namespace pulp {

void registerAdsComponents() {
  // One line per component type of this subsystem.
  ComponentRegistry& registry = ComponentRegistry::instance();
  auto adManager = registry.add<AdManager>("AdManager");
  AdManager::describe(adManager);
  registry.add<AdStorage>("AdStorage");
}

}  // namespace pulp
