#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

namespace pulp {

/// The start-up scene's controller: marks the first launch, shows the consent screen until consent is given
/// (or moves on to the splash scene one second after an earlier consent), keeps the display on at 60 frames
/// per second and snaps the camera's aspect ratio to the screen.
class PotraitKroScreneko : public Component {
 public:
  /// This start-up scene runs the consent logic.
  bool isConsent = false;
  /// The consent screen.
  SceneObject consentObj;
  /// Shown instead of the consent screen while the splash scene is about to load.
  SceneObject consentNext;

  void onEnable() override;
  /// Loads the splash scene; the enable step schedules it one second after an earlier consent.
  void test();
  static void describe(TypeBuilder<PotraitKroScreneko>& type);
};

}  // namespace pulp
