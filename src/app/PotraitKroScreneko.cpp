/*
 * Each enable records a first launch if needed, picks the consent path, then sets up the display
 * on either path. Stored consent leads through a delayed call to test and on to the splash scene.
 */
#include "app/PotraitKroScreneko.h"

#include "app/AspectRatio.h"
#include "app/SceneNames.h"
#include "gameplay/PrefKeys.h"
#include "platform/App.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"

namespace pulp {

void PotraitKroScreneko::onEnable() {
  // "stime" marks the first launch; it is the one key saved explicitly.
  if (Prefs::hasKey(PrefKeys::stime.name)) {
    (void)Prefs::getInt(PrefKeys::stime.name);
  } else {
    Prefs::setInt(PrefKeys::stime.name, PrefKeys::stime.created);
    Prefs::save();
  }
  if (isConsent) {
    // AcceptConsentBtn stores 1 for accept and 0 for refusal, so a refusal shows the consent
    // screen again.
    if (Prefs::getInt(PrefKeys::Accepted.name) != 0) {
      consentObj.setActive(false);
      consentNext.setActive(true);
      // The text must match the name that describe registers for test.
      invoke("test", 1.0);
    } else {
      // The consent screen waits for its buttons.
      consentObj.setActive(true);
    }
  }
  App::setNeverSleep(true);
  App::setTargetFrameRate(60);
  const Vec2 ratio = AspectRatio::GetAspectRatio(App::screenWidth(), App::screenHeight());
  // The divisor is never 0: a non-positive size gives 9:16, and 1080x2340 gives 6:13, about 0.46.
  App::setCameraAspect(ratio.x / ratio.y);
}

void PotraitKroScreneko::test() {
  Scenes::load(kSplashScene);
}

void PotraitKroScreneko::describe(TypeBuilder<PotraitKroScreneko>& type) {
  type.field("isConsent", &PotraitKroScreneko::isConsent)
      .field("consentObj", &PotraitKroScreneko::consentObj)
      .field("consentNext", &PotraitKroScreneko::consentNext)
      .op("test", &PotraitKroScreneko::test);
}

}  // namespace pulp
