#include "promotion/RegisterPromotion.h"

#include "platform/Registry.h"
#include "promotion/CrossPromotion.h"
#include "promotion/GetSplashLink.h"
#include "promotion/LoadingMoreGame.h"
#include "promotion/LoadingNativeAD.h"
#include "promotion/MoreGame.h"
#include "promotion/MoreGameMenuShow.h"
#include "promotion/MoreGameShowTime.h"

namespace pulp {
namespace {
template <class T>
void describe(ComponentRegistry& registry, const char* name) {
  auto builder = registry.add<T>(name);
  T::describe(builder);
}
}  // namespace

void registerPromotionComponents() {
  ComponentRegistry& registry = ComponentRegistry::instance();
  describe<GetSplashLink>(registry, "GetSplashLink");
  describe<CrossPromotion>(registry, "CrossPromotion");
  describe<MoreGame>(registry, "MoreGame");
  describe<MoreGameShowTime>(registry, "MoreGameShowTime");
  describe<MoreGameMenuShow>(registry, "MoreGameMenuShow");
  registry.add<LoadingMoreGame>("LoadingMoreGame");
  registry.add<LoadingNativeAD>("LoadingNativeAD");
}

}  // namespace pulp
