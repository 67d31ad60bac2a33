#pragma once
#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace pulp {

/// A check box of the consent screen: each press flips its check mark and the accept button's usable flag.
class toggleOnOff : public Component {
 public:
  /// The check mark of this box.
  SceneObject myToggle;
  /// The accept button whose usable flag this box flips; empty for a box that does not gate accepting.
  ComponentRef<Button> accepted;

  /// Flips, not derives: two boxes pointing at one button, each pressed once, leave it as it started.
  void ToggleClicked();
  static void describe(TypeBuilder<toggleOnOff>& type);
};

}  // namespace pulp
