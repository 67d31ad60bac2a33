/*
 * Registers the three service components by name with the shared ComponentRegistry through
 * addDescribed; each string is its component's lookup key, so keep it stable and unique.
 */
#include "services/RegisterServices.h"

#include "platform/Registry.h"
#include "services/FirebaseNotificationControler.h"
#include "services/PSActivate.h"
#include "services/ShowLeaderBoard.h"

namespace pulp {
void registerServicesComponents() {
  ComponentRegistry& registry = ComponentRegistry::instance();
  registry.addDescribed<PSActivate>("PSActivate");
  registry.addDescribed<ShowLeaderBoard>("ShowLeaderBoard");
  registry.addDescribed<FirebaseNotificationControler>("FirebaseNotificationControler");
}

}  // namespace pulp
