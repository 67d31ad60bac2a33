#pragma once
#include <functional>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// The controls of a desktop ad on screen: its close button calls Close, a press on the ad itself calls
/// Click. The network that made the ad sets the two actions; an action left empty does nothing.
class DesktopAdControl : public Component {
 public:
  std::function<void()> onClose;
  std::function<void()> onClick;

  void Close() {
    if (onClose) onClose();
  }
  void Click() {
    if (onClick) onClick();
  }
  static void describe(TypeBuilder<DesktopAdControl>& type);
};

/// Registers DesktopAdControl with the component registry (the network does so when it is made).
void registerDesktopAdComponents();

}  // namespace pulp
