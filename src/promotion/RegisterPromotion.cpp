#include "promotion/RegisterPromotion.h"

#include "platform/Registry.h"

namespace pulp {

void registerPromotionComponents() {
  // One line per component type of this subsystem.
}

}  // namespace pulp
