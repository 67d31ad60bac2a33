#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A more-games button: loads the more-games scene.
class MoreGame : public Component {
 public:
  /// Name of the scene to load.
  std::string SceneNumber;

  /// Called by the button.
  void Clicked();

  static void describe(TypeBuilder<MoreGame>& type);
};

}  // namespace pulp
