#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

namespace pulp {

/// Shows a group of buttons when the scene's animation calls EnableBtnz by name.
class Activatebtns : public Component {
 public:
  /// The group of buttons to show.
  SceneObject Btns;

  static void describe(TypeBuilder<Activatebtns>& type);

 private:
  // Reachable only by name, from an animation event or a control.
  void EnableBtnz();
};

}  // namespace pulp
