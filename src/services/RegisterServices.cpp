#include "services/RegisterServices.h"

#include "platform/Registry.h"
#include "services/FirebaseNotificationControler.h"
#include "services/PSActivate.h"
#include "services/ShowLeaderBoard.h"

namespace pulp {
namespace {
template <class T>
void describe(ComponentRegistry& registry, const char* name) {
  auto builder = registry.add<T>(name);
  T::describe(builder);
}
}  // namespace

void registerServicesComponents() {
  ComponentRegistry& registry = ComponentRegistry::instance();
  describe<PSActivate>(registry, "PSActivate");
  describe<ShowLeaderBoard>(registry, "ShowLeaderBoard");
  describe<FirebaseNotificationControler>(registry, "FirebaseNotificationControler");
}

}  // namespace pulp
