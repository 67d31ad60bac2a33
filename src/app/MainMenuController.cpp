#include "app/MainMenuController.h"

#include "ads/AdManager.h"
#include "app/MenuOperations.h"
#include "app/SceneNames.h"
#include "gameplay/PrefKeys.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/Tween.h"

namespace pulp {

void MainMenuController::SetDefaultPrefValues() {
  // The test is on "Coins" alone: once it exists nothing is written, whatever the switches hold.
  if (Prefs::hasKey(PrefKeys::Coins.name)) return;
  Prefs::setInt(PrefKeys::Coins.name, PrefKeys::Coins.created);
  Prefs::setString(PrefKeys::Music.name, PrefKeys::Music.created);
  Prefs::setString(PrefKeys::Vibration.name, PrefKeys::Vibration.created);
  Prefs::setString(PrefKeys::Sound.name, PrefKeys::Sound.created);
}

void MainMenuController::onUpdate() {
  if (App::backKeyDown()) toggleQuitDialog();
  // Rewritten every frame with no test for a change: other scenes' coin changes show within one frame.
  if (TextLabel* label = Coins.get()) label->text = std::to_string(Prefs::getInt(PrefKeys::Coins.name));
}

void MainMenuController::toggleQuitDialog() {
  if (!QuitDialouge) {
    Log::error("MainMenuController: no quit dialog to open");
    return;
  }
  if (QuitDialouge.activeInHierarchy()) {
    QuitDialouge.setActive(false);
    return;
  }
  QuitDialouge.setActive(true);
  // The dialog's panel springs in: its tween restarts from where the panel is now.
  if (Tween* tween = QuitDialouge.child(0).child(0).get<Tween>()) {
    tween->restart();
  } else {
    Log::error("MainMenuController: the quit dialog's panel has no tween to restart");
  }
}

void MainMenuController::ChangeScene() {
  // With no live ad manager this writes one line and the play scene still loads.
  AdManager::Instance->PlaySound();
  Scenes::load(kPlayScene);
}

void MainMenuController::RateButton() {
  rateButton(static_cast<std::int32_t>(RateGame), PackageName);
}

void MainMenuController::QuitApplication() {
  App::quit();
}

void MainMenuController::PlaySound() {
  AdManager::Instance->PlaySound();
}

void MainMenuController::SettingButton(std::string prefName) {
  settingButton(prefName);
}

void MainMenuController::describe(TypeBuilder<MainMenuController>& type) {
  type.field("RateGame", &MainMenuController::RateGame)
      .field("PackageName", &MainMenuController::PackageName)
      .field("QuitDialouge", &MainMenuController::QuitDialouge)
      .field("Coins", &MainMenuController::Coins)
      .op("ChangeScene", &MainMenuController::ChangeScene)
      .op("RateButton", &MainMenuController::RateButton)
      .op("QuitApplication", &MainMenuController::QuitApplication)
      .op("PlaySound", &MainMenuController::PlaySound)
      .op("SettingButton", &MainMenuController::SettingButton)
      .op("SetDefaultPrefValues", &MainMenuController::SetDefaultPrefValues);
}

}  // namespace pulp
