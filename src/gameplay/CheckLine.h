#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A fill line inside the blender: green and done while a fruit piece stays on its trigger area, white and
/// not done once a piece leaves it.
class CheckLine : public Component {
 public:
  bool done = false;

  void onSensorStay(const Contact& contact) override;
  void onSensorEnd(const Contact& contact) override;
  static void describe(TypeBuilder<CheckLine>& type);
};

}  // namespace pulp
