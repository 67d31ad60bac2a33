#pragma once
#include <cstdint>
#include <string>

#include "app/StoreLinks.h"
#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"

namespace pulp {

/// Runs the play scene: shows the stored level, hands the preview spot to the promotion loader, spawns a
/// fruit piece on every tap of a fruit button and counts the taps, keeps the coin label and the buy and
/// reward buttons current, plays the blender, jug and glass sounds when the scene's animations ask, pays the
/// coin reward, advances the level, buys and selects straws, and runs the fill check that makes the blender
/// button usable.
class GameplayManager : public Component {
 public:
  // Scene-set fields, in declaration order.
  GameRateElements RateGame = GameRateElements::Android;
  std::string PackageName;
  SceneObject FruitSpawnner;
  SceneObject Lines;
  SceneObject BlenderButton;
  Sprite BlenderButtonActive;
  SceneObject Particles;
  SceneObject NextButtons;
  ComponentRef<TextLabel> Coins;
  SceneObject Levels;
  SceneObject BuyStraw;
  SceneObject jug;
  SceneObject Glass;
  SceneObject RewardButton;
  SceneObject LoadingScreenAD;
  SceneObject Loading;
  SceneObject StrawPanel;
  SceneObject Straw;
  SceneObject ShowStraw;

  void onStart() override;
  void onUpdate() override;

  // Fruit taps: one operation under three names.
  void ClickFruit1(SceneObject fruit) { spawnFruit(fruit); }
  void ClickFruit2(SceneObject fruit) { spawnFruit(fruit); }
  void ClickFruit3(SceneObject fruit) { spawnFruit(fruit); }
  /// Counts a tap on the fruit button `obj` by its sibling index; returns the new count (0 for an index
  /// outside 0..3).
  std::int32_t UpdateCounter(SceneObject obj);

  void EnableFruitAnimation();
  void DisableFruitAnimation();
  void PlayAnim();
  void StartBlender();
  void StopBlender();
  void StopJug();
  void StartDrinking();
  void StopDrinking();
  void PlaySound();
  void ShowParticles();
  void ShowNextButtonS();
  void NextClick();
  void ReloadScene();
  void SwitchScene();
  void ShowReward();
  void MoreGameclick();
  void RateButton();
  void SettingButton(std::string prefName);

  // Straws.
  void StrawSelect(SceneObject straw);
  void GetStraw();
  /// Hides the bought-straw pop-up; run as a delayed call 3 s after a purchase.
  void HideShowStraw();

  /// The result of the last fill check.
  bool fillingDone() const { return FillingDone; }
  static void describe(TypeBuilder<GameplayManager>& type);

 private:
  void spawnFruit(SceneObject fruit);
  void CheckLevelPref();
  void SelectedStraw();
  Task CheckLines();
  /// The straw a purchase grants, or -1 when every straw is owned.
  std::int32_t drawStraw();

  bool FillingDone = false;
};

}  // namespace pulp
