/*
 * Runs the dot animation as a chain of short tasks that share one counter, and leaves the scene
 * when the chain ends.
 */
#include "gameplay/Loadingscreen.h"

#include "ads/AdManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp {

void Loadingscreen::describe(TypeBuilder<Loadingscreen>& t) {
  t.field("LoadingPoints", &Loadingscreen::LoadingPoints).field("BluePoint", &Loadingscreen::BluePoint);
}

void Loadingscreen::onEnable() {
  counter = 0;
  startTask(Loading());
}

Task Loadingscreen::Loading() {
  if (counter < LoadingPoints.childCount()) {
    co_await waitSeconds(0.1);
    if (auto* dot = LoadingPoints.child(counter).get<Image>()) dot->sprite = BluePoint;
    ++counter;
    // Each run fills one dot and starts the next; with 3 dots, the fourth run goes on to the load.
    startTask(Loading());
    co_return;
  }
  Log::line("Loop complete");
  Scenes::load(Scenes::activeName());
  AdManager::Instance->ShowInterstitial();
}

}  // namespace pulp
