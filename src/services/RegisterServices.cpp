#include "services/RegisterServices.h"

#include "platform/Registry.h"

namespace pulp {

void registerServicesComponents() {
  // One line per component type of this subsystem.
}

}  // namespace pulp
