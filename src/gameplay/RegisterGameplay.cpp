#include "gameplay/RegisterGameplay.h"

#include "gameplay/GameManager.h"
#include "platform/Registry.h"

namespace pulp {

void registerGameplayComponents() {
  // One line per component type of this subsystem.
  ComponentRegistry::instance().add<GameManager>("GameManager");
}

}  // namespace pulp
