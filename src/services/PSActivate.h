#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Signs the local player in to the player services the first time it runs in a scene, and logs the outcome.
class PSActivate : public Component {
 public:
  void onStart() override;
  static void describe(TypeBuilder<PSActivate>& type);
};

}  // namespace pulp
