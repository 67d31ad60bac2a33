/*
 * On enable, makes the button usable exactly when the preference named by object name plus Newname
 * holds 1.
 */
#include "gameplay/CheckScript.h"

#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace pulp {

void CheckScript::describe(TypeBuilder<CheckScript>& t) {
  t.field("Newname", &CheckScript::Newname).field("ISUnlock", &CheckScript::ISUnlock);
}

void CheckScript::onEnable() {
  const std::string key = object().name() + Newname;
  // Written before the read below, so a self-unlocking button is usable on this same enable.
  if (ISUnlock) Prefs::setInt(key, 1);
  const std::int32_t value = Prefs::getInt(key);
  if (auto* button = object().get<Button>()) button->interactable = value == 1;
}

}  // namespace pulp
