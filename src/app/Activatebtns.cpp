/*
 * Exposes the private EnableBtnz by name; repeated calls simply leave Btns active.
 */
#include "app/Activatebtns.h"

namespace pulp {

void Activatebtns::EnableBtnz() {
  Btns.setActive(true);
}

void Activatebtns::describe(TypeBuilder<Activatebtns>& type) {
  type.field("Btns", &Activatebtns::Btns).op("EnableBtnz", &Activatebtns::EnableBtnz);
}

}  // namespace pulp
