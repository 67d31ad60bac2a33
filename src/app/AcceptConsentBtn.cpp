#include "app/AcceptConsentBtn.h"

#include "app/SceneNames.h"
#include "gameplay/PrefKeys.h"
#include "platform/App.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"

namespace pulp {

void AcceptConsentBtn::ClickMeBtnEvent() {
  // The store keeps these writes on its own; no explicit save.
  if (isAcceptBtn) {
    Prefs::setInt(PrefKeys::Accepted.name, 1);
    Scenes::load(kSplashScene);
  } else if (isLink) {
    App::openUrl(privacyPolicyUrl);
  } else {
    // A refusal brings the consent screen back at the next launch.
    Prefs::setInt(PrefKeys::Accepted.name, 0);
    App::quit();
  }
}

void AcceptConsentBtn::describe(TypeBuilder<AcceptConsentBtn>& type) {
  type.field("isAcceptBtn", &AcceptConsentBtn::isAcceptBtn)
      .field("isLink", &AcceptConsentBtn::isLink)
      .field("privacyPolicyUrl", &AcceptConsentBtn::privacyPolicyUrl)
      .op("ClickMeBtnEvent", &AcceptConsentBtn::ClickMeBtnEvent);
}

}  // namespace pulp
