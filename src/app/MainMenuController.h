#pragma once
#include <string>

#include "app/StoreLinks.h"
#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace pulp {

/// The main menu: writes a fresh install's coins and settings, keeps the coin label current, opens and closes
/// the quit dialog on the back key, and serves the menu's controls (play, rate, quit, click, switches).
class MainMenuController : public Component {
 public:
  /// Which app store RateButton opens.
  GameRateElements RateGame = GameRateElements::Android;
  /// The game's identifier in that store, appended to the store's link prefix.
  std::string PackageName;
  /// The quit dialog; its child 0's child 0 carries the tween that plays when it opens.
  SceneObject QuitDialouge;
  /// Shows the coin balance.
  ComponentRef<TextLabel> Coins;

  void onStart() override { SetDefaultPrefValues(); }
  void onUpdate() override;

  /// Writes 10 coins and every switch "ON" when the store has no coin balance yet.
  void SetDefaultPrefValues();
  /// Click sound, then the play scene.
  void ChangeScene();
  /// Opens the game's page in the store chosen by RateGame.
  void RateButton();
  void QuitApplication();
  /// The click sound.
  void PlaySound();
  /// The switch operation for the key `prefName`.
  void SettingButton(std::string prefName);

  static void describe(TypeBuilder<MainMenuController>& type);

 private:
  void toggleQuitDialog();
};

}  // namespace pulp
