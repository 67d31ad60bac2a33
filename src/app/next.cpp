/*
 * Runs the splash object and loads scenes through it. onStart makes the object persistent and
 * publishes the component in splashInstance; LoadNextScene then starts the loading coroutine on
 * that instance, so the task's owner outlives the scene change.
 */
#include "app/next.h"

#include "app/AppControllerAds.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp {

ComponentRef<next> next::splashInstance;

void next::onStart() {
  object().markPersistent();
  splashInstance = this;
  AppControllerAds::PutOffLogs = canshowLogs;
  invoke("Fun", splashTimer);
}

void next::LoadNextScene(std::string name) {
  next* splash = splashInstance.get();
  if (!splash) {
    Log::error("LoadNextScene(\"" + name + "\"): no splash controller has started; loading it directly");
    Scenes::load(name);
    return;
  }
  // The list is passed by value, so the coroutine keeps its own strings while it waits over
  // several frames.
  splash->startTask(splash->LoadYourAsyncScene({std::move(name)}));
}

Task next::LoadYourAsyncScene(std::vector<std::string> parms) {
  if (parms.empty()) co_return;
  const std::string name = parms[0];
  SceneLoadPtr load = Scenes::loadInBackground(name);
  if (!load) co_return;
  while (!load->done()) co_await nextFrame();
  // A name outside the build loads nothing: the scene stays, and so does the picture.
  if (Scenes::activeName() != name) co_return;
  if (Image* picture = object().get<Image>()) picture->setEnabled(false);
}

void next::describe(TypeBuilder<next>& type) {
  type.field("canshowLogs", &next::canshowLogs)
      .field("splashTimer", &next::splashTimer)
      .op("Fun", &next::Fun);
}

}  // namespace pulp
