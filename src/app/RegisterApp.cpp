/*
 * Puts the app's scene components into the shared component registry, each under a string equal to
 * its class name. It is one plain function that keeps no state of its own, so a new component type
 * needs a line of its own here.
 */
#include "app/RegisterApp.h"

#include "app/AcceptConsentBtn.h"
#include "app/Activatebtns.h"
#include "app/AppControllerAds.h"
#include "app/AspectRatio.h"
#include "app/CheckSetting.h"
#include "app/DestroyFader.h"
#include "app/MainMenuController.h"
#include "app/OpenGame.h"
#include "app/PotraitKroScreneko.h"
#include "app/check.h"
#include "app/next.h"
#include "app/toggleOnOff.h"
#include "platform/Registry.h"

namespace pulp {
void registerAppComponents() {
  ComponentRegistry& registry = ComponentRegistry::instance();
  // The string is the registry's key for the type. Each type's describe function names what can be
  // reached from outside: for `next`, that is two fields and the operation Fun.
  registry.addDescribed<PotraitKroScreneko>("PotraitKroScreneko");
  registry.addDescribed<AcceptConsentBtn>("AcceptConsentBtn");
  registry.addDescribed<toggleOnOff>("toggleOnOff");
  registry.addDescribed<AspectRatio>("AspectRatio");
  registry.addDescribed<next>("next");
  registry.addDescribed<MainMenuController>("MainMenuController");
  registry.addDescribed<CheckSetting>("CheckSetting");
  registry.addDescribed<Activatebtns>("Activatebtns");
  registry.addDescribed<DestroyFader>("DestroyFader");
  registry.addDescribed<check>("check");
  registry.addDescribed<OpenGame>("OpenGame");
  // Used for its class-wide log switch only; registered so a scene may carry it.
  registry.add<AppControllerAds>("AppControllerAds");
}

}  // namespace pulp
