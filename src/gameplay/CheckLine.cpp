/*
 * Turns fruit contacts on a trigger area into a colour and the flag that
 * GameplayManager::CheckLines polls.
 */
#include "gameplay/CheckLine.h"

#include "platform/Ui.h"

namespace pulp {

void CheckLine::describe(TypeBuilder<CheckLine>& t) {
  t.field("done", &CheckLine::done);
}

void CheckLine::onSensorStay(const Contact& contact) {
  if (contact.otherTag != "fruit") return;
  if (Image* image = object().get<Image>()) image->color = Color{0, 1, 0, 1};
  done = true;
}

void CheckLine::onSensorEnd(const Contact& contact) {
  if (contact.otherTag != "fruit") return;
  if (Image* image = object().get<Image>()) image->color = Color{1, 1, 1, 1};
  // With two pieces inside, one leaving clears this until the other's next stay contact.
  done = false;
}

}  // namespace pulp
