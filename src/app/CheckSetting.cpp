/*
 * Turns the stored text into one flag and applies it to both children oppositely, so exactly one
 * shows.
 */
#include "app/CheckSetting.h"

#include "gameplay/PrefKeys.h"
#include "platform/Prefs.h"

namespace pulp {

void CheckSetting::onEnable() {
  const SceneObject self = object();
  const bool on = PrefKeys::isOn(Prefs::getString(self.name()));
  self.child(0).setActive(on);
  self.child(1).setActive(!on);
}

}  // namespace pulp
