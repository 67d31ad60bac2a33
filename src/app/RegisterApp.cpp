#include "app/RegisterApp.h"

#include "platform/Registry.h"

namespace pulp {

void registerAppComponents() {
  // One line per component type of this subsystem.
}

}  // namespace pulp
