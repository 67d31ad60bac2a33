#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"

namespace pulp {

/// The loading screen between levels: fills its dots one by one every 0.1 s, then reloads the play scene and
/// asks for an interstitial.
class Loadingscreen : public Component {
 public:
  SceneObject LoadingPoints;  ///< its children are the dots, each with an image
  Sprite BluePoint;           ///< look of a filled dot

  void onEnable() override;
  static void describe(TypeBuilder<Loadingscreen>& type);

 private:
  Task Loading();
  std::int32_t counter = 0;
};

}  // namespace pulp
