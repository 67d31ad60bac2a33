/*
 * Builds the more-games list from the shared package and icon lists, and opens a store page when
 * an item is tapped. Position links the two halves: game i is shown on child i of the list, and a
 * tapped item uses its sibling index to find the package again. Reordering the items or the
 * package list in between would open the wrong game.
 */
#include "promotion/MoreGameShowTime.h"

#include "app/StoreLinks.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "promotion/CrossPromotion.h"

namespace pulp {
namespace {
constexpr int kMainMenuBuildIndex = 1;
}  // namespace

void MoreGameShowTime::onStart() {
  if (!parent) return;
  const bool portrait = App::orientation() == Orientation::Portrait;
  const SceneObject layout = portrait ? port : land;
  const SceneObject list = portrait ? port1 : land1;
  layout.setActive(true);
  const auto& packages = CrossPromotion::moreGamePackages;
  const auto& icons = CrossPromotion::moreGameLinks;
  for (std::size_t i = 0; i < packages.size(); ++i) {
    const SceneObject item = list.child(static_cast<int>(i));
    const SceneObject iconHolder = item.child(0);
    Image* icon = iconHolder.get<Image>();
    // The list stops at the first game without an icon or without an item to show it on.
    if (i >= icons.size() || !icon) {
      Log::error("more games: the list stops at game " + std::to_string(i) + " (no icon or no item for it)");
      return;
    }
    // An item is activated only after its icon is known to exist; items beyond the last game keep
    // the state the scene gave them.
    item.setActive(true);
    icon->sprite = icons[i];
    iconHolder.setActive(true);
  }
}

void MoreGameShowTime::MoreGameClicked() {
  const int index = object().siblingIndex();
  const auto& packages = CrossPromotion::moreGamePackages;
  // Ignores a tap on an item with no game behind it: with three packages, index 3 does nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= packages.size()) return;
  const std::string& package = packages[static_cast<std::size_t>(index)];
  Log::line(package + " : Clicked  : " + std::to_string(index));
  App::openUrl(marketLink(package));
}

void MoreGameShowTime::Cross() {
  Scenes::load(kMainMenuBuildIndex);
}

void MoreGameShowTime::describe(TypeBuilder<MoreGameShowTime>& type) {
  type.field("parent", &MoreGameShowTime::parent)
      .field("port", &MoreGameShowTime::port)
      .field("port1", &MoreGameShowTime::port1)
      .field("land", &MoreGameShowTime::land)
      .field("land1", &MoreGameShowTime::land1)
      .op("MoreGameClicked", &MoreGameShowTime::MoreGameClicked)
      .op("Cross", &MoreGameShowTime::Cross);
}

}  // namespace pulp
