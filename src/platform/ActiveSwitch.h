#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Scene glue: shows, hides or flips another object when a control or an animation event calls it (open a
/// panel, close a dialog). An empty `target` means this component's own object.
class ActiveSwitch : public Component {
 public:
  SceneObject target;

  void Show() { resolved().setActive(true); }
  void Hide() { resolved().setActive(false); }
  void Toggle() { resolved().setActive(!resolved().activeSelf()); }
  static void describe(TypeBuilder<ActiveSwitch>& t) {
    t.field("target", &ActiveSwitch::target)
        .op("Show", &ActiveSwitch::Show)
        .op("Hide", &ActiveSwitch::Hide)
        .op("Toggle", &ActiveSwitch::Toggle);
  }

 private:
  SceneObject resolved() const { return target ? target : object(); }
};

}  // namespace pulp
