/*
 * Registers the ad control under the name its buttons use, with Close and Click as operations they
 * can call.
 */
#include "devices/DesktopAdControl.h"

namespace pulp {

void DesktopAdControl::describe(TypeBuilder<DesktopAdControl>& type) {
  type.op("Close", &DesktopAdControl::Close).op("Click", &DesktopAdControl::Click);
}

void registerDesktopAdComponents() {
  auto type = ComponentRegistry::instance().add<DesktopAdControl>("DesktopAdControl");
  DesktopAdControl::describe(type);
}

}  // namespace pulp
