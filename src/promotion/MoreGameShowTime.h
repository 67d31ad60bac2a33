#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// The more-games list screen, with a portrait and a landscape layout. The instance with `parent` set builds
/// the list once, when its scene loads, from the more-games lists as they are then; the instances on the list
/// items answer their taps.
class MoreGameShowTime : public Component {
 public:
  /// This instance builds the list.
  bool parent = false;
  /// Portrait layout, and its list: child i is the item of game i; the item's child 0 holds the icon image.
  SceneObject port;
  SceneObject port1;
  /// Landscape layout and list, laid out like the portrait ones.
  SceneObject land;
  SceneObject land1;

  void onStart() override;
  /// Called by an item's control: opens the store page of the game whose position is this object's sibling
  /// index.
  void MoreGameClicked();
  /// Called by the close control: back to the main menu.
  void Cross();

  static void describe(TypeBuilder<MoreGameShowTime>& type);
};

}  // namespace pulp
