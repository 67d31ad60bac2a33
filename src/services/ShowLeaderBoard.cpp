#include "services/ShowLeaderBoard.h"

#include "gameplay/PrefKeys.h"
#include "platform/PlayerServices.h"
#include "platform/Prefs.h"

namespace pulp {

void ShowLeaderBoard::onEnable() {
  temp2 = Prefs::getInt(PrefKeys::BestScore.name);
  PlayerServices* services = PlayerServices::current();
  // A player who is not signed in yet gets no report; the next enabling tries again.
  if (!services->isSignedIn()) return;
  services->reportScore(static_cast<std::int64_t>(temp2), id2, [](bool) {});
}

void ShowLeaderBoard::describe(TypeBuilder<ShowLeaderBoard>& type) {
  type.field("id2", &ShowLeaderBoard::id2)
      .field("temp1", &ShowLeaderBoard::temp1)
      .field("temp2", &ShowLeaderBoard::temp2)
      .field("temp3", &ShowLeaderBoard::temp3)
      .op("Clicked", &ShowLeaderBoard::Clicked);
}

}  // namespace pulp
