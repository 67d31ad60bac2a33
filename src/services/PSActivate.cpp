#include "services/PSActivate.h"

#include <string>

#include "platform/Log.h"
#include "platform/PlayerServices.h"

namespace pulp {
namespace {
const char* trueFalse(bool flag) {
  return flag ? "True" : "False";
}
}  // namespace

void PSActivate::onStart() {
  PlayerServices* services = PlayerServices::current();
  Log::line(std::string("IsSignIn ") + trueFalse(services->isSignedIn()));
  if (services->isSignedIn()) return;
  Log::line("in SignIN");
  // The callback keeps nothing of this component: it may arrive after the scene is gone.
  services->authenticate([](bool success) { Log::line(std::string("Authenticated ") + trueFalse(success)); });
}

void PSActivate::describe(TypeBuilder<PSActivate>&) {}

}  // namespace pulp
