#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Sets a switch's look from the stored setting each time the switch is enabled. The switch object's name is
/// the key it shows ("Music", "Sound", "Vibration"); child 0 is its "on" indicator, child 1 its "off" one.
class CheckSetting : public Component {
 public:
  void onEnable() override;
  static void describe(TypeBuilder<CheckSetting>&) {}
};

}  // namespace pulp
