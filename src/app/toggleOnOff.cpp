#include "app/toggleOnOff.h"

#include "platform/Log.h"

namespace pulp {

void toggleOnOff::ToggleClicked() {
  if (myToggle) {
    myToggle.setActive(!myToggle.activeSelf());
  } else {
    Log::error("toggleOnOff on \"" + object().name() + "\": no check mark to flip");
  }
  // A box may leave the accept button alone (an optional choice on the consent screen).
  if (Button* button = accepted.get()) button->interactable = !button->interactable;
}

void toggleOnOff::describe(TypeBuilder<toggleOnOff>& type) {
  type.field("myToggle", &toggleOnOff::myToggle)
      .field("accepted", &toggleOnOff::accepted)
      .op("ToggleClicked", &toggleOnOff::ToggleClicked);
}

}  // namespace pulp
