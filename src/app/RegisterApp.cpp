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
namespace {
template <class T>
void describe(ComponentRegistry& registry, const char* name) {
  auto builder = registry.add<T>(name);
  T::describe(builder);
}
}  // namespace

void registerAppComponents() {
  ComponentRegistry& registry = ComponentRegistry::instance();
  describe<PotraitKroScreneko>(registry, "PotraitKroScreneko");
  describe<AcceptConsentBtn>(registry, "AcceptConsentBtn");
  describe<toggleOnOff>(registry, "toggleOnOff");
  describe<AspectRatio>(registry, "AspectRatio");
  describe<next>(registry, "next");
  describe<MainMenuController>(registry, "MainMenuController");
  describe<CheckSetting>(registry, "CheckSetting");
  describe<Activatebtns>(registry, "Activatebtns");
  describe<DestroyFader>(registry, "DestroyFader");
  describe<check>(registry, "check");
  describe<OpenGame>(registry, "OpenGame");
  // Used for its class-wide log switch only; registered so a scene may carry it.
  registry.add<AppControllerAds>("AppControllerAds");
}

}  // namespace pulp
