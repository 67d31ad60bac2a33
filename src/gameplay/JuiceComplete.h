#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// The end of filling: when the jug is full the jug and machine tweens stop, the blender button leaves play,
/// and 0.4 s later the lid opens. Also plays and stops its own sound for the scene's animations.
class JuiceComplete : public Component {
 public:
  SceneObject Lid;   ///< carries an animator with the trigger "open"
  SceneObject Main;  ///< carries an animator with the integer "Blender"

  void Filled();
  void PlaySound();
  void StopSound();
  static void describe(TypeBuilder<JuiceComplete>& type);

 private:
  Task MoveForward();
};

}  // namespace pulp
