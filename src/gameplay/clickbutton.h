#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Press feedback: the object shrinks by 0.1 while pressed and springs back on release.
class clickbutton : public Component {
 public:
  void onPointerDown() override;
  void onPointerUp() override;
  static void describe(TypeBuilder<clickbutton>&) {}
};

}  // namespace pulp
