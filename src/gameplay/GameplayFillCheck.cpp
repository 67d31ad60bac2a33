// The fill check of the play-scene controller: every 0.3 s until one check finds every fill line covered.
#include "gameplay/CheckLine.h"
#include "gameplay/GameplayManager.h"
#include "platform/Log.h"

namespace pulp {

Task GameplayManager::CheckLines() {
  co_await waitSeconds(0.3);
  for (int i = 0; i < Lines.childCount(); ++i) {
    CheckLine* line = Lines.child(i).get<CheckLine>();
    if (line && line->done) {
      FillingDone = true;
      continue;
    }
    if (!line) Log::error("fill check: \"" + Lines.child(i).name() + "\" is no fill line");
    FillingDone = false;
    startTask(CheckLines());
    co_return;
  }
  if (FillingDone) {
    if (Image* image = BlenderButton.get<Image>()) {
      image->raycastTarget = true;
      image->sprite = BlenderButtonActive;
    }
    co_return;
  }
  startTask(CheckLines());
}

}  // namespace pulp
