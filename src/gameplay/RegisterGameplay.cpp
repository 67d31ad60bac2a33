#include "gameplay/RegisterGameplay.h"

#include "platform/Registry.h"

namespace pulp {

void registerGameplayComponents() {
  // One line per component type of this subsystem.
}

}  // namespace pulp
