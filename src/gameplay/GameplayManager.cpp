/*
 * Drives one play from scene start to the next level. onStart picks the level, hands over the
 * preview spot, clears the tap counts and starts the fill check; after that the registered
 * operations do the work, while onUpdate polls the store to refresh the label and buttons. Level,
 * coins and straws live in Prefs and outlast the process, whereas tap counts and the promoted
 * game's link live in GameManager's statics and outlast just a scene load. The fill check is
 * defined in GameplayFillCheck.cpp and the straw operations in GameplayStraws.cpp.
 */
#include "gameplay/GameplayManager.h"

#include "ads/AdManager.h"
#include "app/MenuOperations.h"
#include "gameplay/Coins.h"
#include "gameplay/GameManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/Animator.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scenes.h"
#include "promotion/GetSplashLink.h"

namespace pulp {
namespace {

// Just the exact text "ON" counts as on. The setting is read at every call, so a change applies
// from the next sound.
bool soundOn() {
  return Prefs::getString("Sound") == "ON";
}

// Gives null both for an empty handle and for an object without a source, so callers need one
// check.
AudioSource* audioOf(SceneObject o) {
  return o ? o.get<AudioSource>() : nullptr;
}

}  // namespace

void GameplayManager::describe(TypeBuilder<GameplayManager>& t) {
  t.field("RateGame", &GameplayManager::RateGame)
      .field("PackageName", &GameplayManager::PackageName)
      .field("FruitSpawnner", &GameplayManager::FruitSpawnner)
      .field("Lines", &GameplayManager::Lines)
      .field("BlenderButton", &GameplayManager::BlenderButton)
      .field("BlenderButtonActive", &GameplayManager::BlenderButtonActive)
      .field("Particles", &GameplayManager::Particles)
      .field("NextButtons", &GameplayManager::NextButtons)
      .field("Coins", &GameplayManager::Coins)
      .field("Levels", &GameplayManager::Levels)
      .field("BuyStraw", &GameplayManager::BuyStraw)
      .field("jug", &GameplayManager::jug)
      .field("Glass", &GameplayManager::Glass)
      .field("RewardButton", &GameplayManager::RewardButton)
      .field("LoadingScreenAD", &GameplayManager::LoadingScreenAD)
      .field("Loading", &GameplayManager::Loading)
      .field("StrawPanel", &GameplayManager::StrawPanel)
      .field("Straw", &GameplayManager::Straw)
      .field("ShowStraw", &GameplayManager::ShowStraw)
      .op("ClickFruit1", &GameplayManager::ClickFruit1)
      .op("ClickFruit2", &GameplayManager::ClickFruit2)
      .op("ClickFruit3", &GameplayManager::ClickFruit3)
      .op("UpdateCounter", &GameplayManager::UpdateCounter)
      .op("EnableFruitAnimation", &GameplayManager::EnableFruitAnimation)
      .op("DisableFruitAnimation", &GameplayManager::DisableFruitAnimation)
      .op("PlayAnim", &GameplayManager::PlayAnim)
      .op("StartBlender", &GameplayManager::StartBlender)
      .op("StopBlender", &GameplayManager::StopBlender)
      .op("StopJug", &GameplayManager::StopJug)
      .op("StartDrinking", &GameplayManager::StartDrinking)
      .op("StopDrinking", &GameplayManager::StopDrinking)
      .op("PlaySound", &GameplayManager::PlaySound)
      .op("ShowParticles", &GameplayManager::ShowParticles)
      .op("ShowNextButtonS", &GameplayManager::ShowNextButtonS)
      .op("NextClick", &GameplayManager::NextClick)
      .op("ReloadScene", &GameplayManager::ReloadScene)
      .op("SwitchScene", &GameplayManager::SwitchScene)
      .op("ShowReward", &GameplayManager::ShowReward)
      .op("MoreGameclick", &GameplayManager::MoreGameclick)
      .op("RateButton", &GameplayManager::RateButton)
      .op("SettingButton", &GameplayManager::SettingButton)
      .op("StrawSelect", &GameplayManager::StrawSelect)
      .op("GetStraw", &GameplayManager::GetStraw)
      .op("HideShowStraw", &GameplayManager::HideShowStraw);
}

void GameplayManager::onStart() {
  startTask(CheckLines());
  if (!Prefs::hasKey(PrefKeys::Levels.name)) Prefs::setInt(PrefKeys::Levels.name, 0);
  CheckLevelPref();
  if (GetSplashLink* loader = GetSplashLink::getSplashLink.get()) {
    // Set on every play, even while images are still downloading: the spot is a field of this
    // scene, so the loader needs the new one after each load.
    loader->spriteRenderer = LoadingScreenAD;
    if (GameManager::AllGameLoaded) {
      if (GameManager::CheckLoaded) {
        loader->Refresh();
      } else {
        // Scheduled on this controller, so the first preview start ends with the play scene.
        startTask(loader->ShowPreview());
        // Set just when the first preview starts; if the images were not ready, it stays false and
        // a later play does the first preview.
        GameManager::CheckLoaded = true;
      }
    }
  }
  // These statics outlive a scene reload, so without the reset a new play would carry on the old
  // counts, say from x4 to x5.
  GameManager::Fruit4 = 0;
  GameManager::Fruit3 = 0;
  GameManager::Fruit2 = 0;
  GameManager::Fruit1 = 0;
  SelectedStraw();
}

void GameplayManager::onUpdate() {
  const std::int32_t coins = Prefs::getInt(PrefKeys::Coins.name);
  if (TextLabel* label = Coins.get()) label->text = std::to_string(coins);
  // The 25 has to match kStrawPrice, the amount GetStraw deducts; GetStraw does not compare the
  // balance itself, so the price condition sits here.
  if (Button* buy = BuyStraw ? BuyStraw.get<Button>() : nullptr) buy->interactable = coins >= 25;
  if (Button* reward = RewardButton ? RewardButton.get<Button>() : nullptr) {
    // Asked anew on each update because availability can change during play; without an AdManager
    // the button stays unusable.
    reward->interactable = AdManager::Instance && AdManager::Instance->IsRewardAvailable();
  }
}

void GameplayManager::CheckLevelPref() {
  std::int32_t level = Prefs::getInt(PrefKeys::Levels.name);
  // Valid levels run from 0 to childCount - 1. With 10 level objects, a stored 10 falls back to 0,
  // and the store is corrected too, so NextClick goes on to 1.
  if (level < 0 || level >= Levels.childCount()) {
    // A stored level this scene has no object for (a damaged or older store): start again at the first.
    Log::error("play scene: stored level " + std::to_string(level) + " has no level object; showing level 0");
    level = 0;
    Prefs::setInt(PrefKeys::Levels.name, 0);
  }
  Levels.child(level).setActive(true);
}

// Spawns first and counts afterwards: when the counter label is missing, the piece and the count
// remain and just the text is left as it was.
void GameplayManager::spawnFruit(SceneObject fruit) {
  SceneObject piece = copyObject(fruit);
  if (!piece) {
    Log::error("fruit tap: the fruit template is gone");
    return;
  }
  // Parented before it is placed, so the zero local position below means the spawner's own origin.
  piece.setParent(FruitSpawnner, false);
  piece.setWorldEuler({0, 0, static_cast<float>(Random::range(-180, 179))});
  piece.setLocalPosition({0, 0, 0});
  // The argument is the template to copy; the button that was tapped comes from the UI selection.
  SceneObject pressed = Ui::selectedControl();
  const std::int32_t count = UpdateCounter(pressed);
  TextLabel* label = pressed ? pressed.child(1).get<TextLabel>() : nullptr;
  if (!label) {
    Log::error("fruit tap: the pressed control has no counter label");
    return;
  }
  label->text = "x" + std::to_string(count);
}

// The button's position among its siblings picks the counter, not which ClickFruit name was
// called. The increment comes before the return, so the first tap on index 2 returns 1 and shows
// x1.
std::int32_t GameplayManager::UpdateCounter(SceneObject obj) {
  AdManager::Instance->PlaySound();
  switch (obj ? obj.siblingIndex() : -1) {
    case 0:
      return ++GameManager::Fruit1;
    case 1:
      return ++GameManager::Fruit2;
    case 2:
      return ++GameManager::Fruit3;
    case 3:
      return ++GameManager::Fruit4;
    default:
      return 0;
  }
}

void GameplayManager::EnableFruitAnimation() {
  for (int i = 0; i < FruitSpawnner.childCount(); ++i) {
    if (auto* animator = FruitSpawnner.child(i).get<Animator>()) animator->setEnabled(true);
  }
  if (soundOn()) {
    if (AudioSource* a = audioOf(jug)) {
      // DisableFruitAnimation and StopJug leave this source disabled, so it is enabled again
      // before playing.
      a->setEnabled(true);
      a->play();
    }
  }
}

void GameplayManager::DisableFruitAnimation() {
  for (int i = 0; i < FruitSpawnner.childCount(); ++i) {
    if (auto* animator = FruitSpawnner.child(i).get<Animator>()) animator->setEnabled(false);
  }
  // Not tied to the sound setting, so a jug sound already playing ends even if sound was switched
  // off meanwhile.
  if (AudioSource* a = audioOf(jug)) a->setEnabled(false);
}

void GameplayManager::PlayAnim() {
  if (auto* animator = object().get<Animator>()) animator->setInteger("Blender", 2);
}

void GameplayManager::StartBlender() {
  if (!soundOn()) return;
  if (AudioSource* a = audioOf(object())) a->play();
}

void GameplayManager::StopBlender() {
  if (AudioSource* a = audioOf(object())) a->setEnabled(false);
}

void GameplayManager::StopJug() {
  if (AudioSource* a = audioOf(jug)) a->setEnabled(false);
}

void GameplayManager::StartDrinking() {
  if (!soundOn()) return;
  if (AudioSource* a = audioOf(Glass)) a->play();
}

void GameplayManager::StopDrinking() {
  if (!soundOn()) return;
  if (AudioSource* a = audioOf(Glass)) a->setEnabled(false);
}

void GameplayManager::PlaySound() {
  AdManager::Instance->PlaySound();
}

void GameplayManager::ShowParticles() {
  // Each call pays again, as nothing here remembers an earlier payment.
  addCoins(Random::range(7, 9));
  Particles.setActive(true);
  if (soundOn()) {
    if (AudioSource* a = audioOf(Particles)) a->play();
  }
}

void GameplayManager::ShowNextButtonS() {
  NextButtons.setActive(true);
}

void GameplayManager::NextClick() {
  // One write, wrapped already: a process killed here never leaves 100 in the store.
  const std::int32_t next = Prefs::getInt(PrefKeys::Levels.name) + 1;
  // A stored 41 becomes 42, while 99 + 1 reaches 100 and is stored as 0. This has to be written
  // before ReloadScene, because the reloaded scene's onStart takes its level from the store.
  Prefs::setInt(PrefKeys::Levels.name, next >= 100 ? 0 : next);
  Loading.setActive(true);
  Particles.setActive(false);
}

void GameplayManager::ReloadScene() {
  Scenes::load(Scenes::activeName());
  AdManager::Instance->ShowInterstitial();
}

void GameplayManager::SwitchScene() {
  Scenes::load("1 Main Menu");
  AdManager::Instance->ShowInterstitial();
}

void GameplayManager::ShowReward() {
  AdManager::Instance->ShowRewardedAD();
}

void GameplayManager::MoreGameclick() {
  // Uses the package name GameManager holds at the moment of the click, so the page follows the
  // promotion.
  App::openUrl(marketLink(GameManager::getGameLink()));
}

void GameplayManager::RateButton() {
  rateButton(static_cast<std::int32_t>(RateGame), PackageName);
}

void GameplayManager::SettingButton(std::string prefName) {
  settingButton(prefName);
}

}  // namespace pulp
