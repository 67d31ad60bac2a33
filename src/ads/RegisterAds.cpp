#include "ads/RegisterAds.h"

#include "platform/Registry.h"

namespace pulp {

void registerAdsComponents() {
  // One line per component type of this subsystem.
}

}  // namespace pulp
