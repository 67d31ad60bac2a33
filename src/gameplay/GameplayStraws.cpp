// The straw operations of the play-scene controller: the straw in use at start, selection and purchase.
#include "gameplay/GameManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

namespace pulp {
namespace {

constexpr std::int32_t kStrawCount = 13;
constexpr std::int32_t kStrawPrice = 25;
// Redraws before the draw stops leaving it to chance and takes the first straw not yet owned.
constexpr int kRedraws = 24;

Image* imageOf(SceneObject o) {
  return o ? o.get<Image>() : nullptr;
}

}  // namespace

void GameplayManager::SelectedStraw() {
  std::int32_t s = Prefs::getInt(PrefKeys::SS.name);
  if (s < 0 || s >= StrawPanel.childCount()) {
    Log::error("play scene: stored straw " + std::to_string(s) + " has no straw button; using straw 0");
    s = 0;
  }
  SceneObject button = StrawPanel.child(s);
  SceneObject marker = button.child(1);
  marker.setActive(true);
  Image* shown = imageOf(Straw);
  Image* picture = imageOf(button.child(0));
  if (shown && picture) shown->sprite = picture->sprite;
  GameManager::setSelectedStraw(marker);
}

void GameplayManager::StrawSelect(SceneObject straw) {
  SceneObject b = Ui::selectedControl();
  if (!b) {
    Log::error("straw select: no control is selected");
    return;
  }
  const std::int32_t value = Prefs::getInt(b.name() + "Straw");
  Log::line("Straw pref value : " + std::to_string(value));
  if (value != 1) return;
  Image* target = imageOf(straw);
  Image* picture = imageOf(b.child(0));
  if (target && picture) target->sprite = picture->sprite;
  GameManager::getSelectedStraw().setActive(false);
  SceneObject marker = b.child(1);
  marker.setActive(true);
  GameManager::setSelectedStraw(marker);
  Prefs::setInt(PrefKeys::SS.name, b.siblingIndex());
}

std::int32_t GameplayManager::drawStraw() {
  // Straw 0 is the free straw in use on a fresh install: it counts as owned even before its button has
  // written its key, so a purchase never grants it.
  auto owned = [](std::int32_t i) { return i == 0 || Prefs::getInt(PrefKeys::strawKey(i)) == 1; };
  bool any = false;
  for (std::int32_t i = 0; i < kStrawCount; ++i) any |= !owned(i);
  if (!any) return -1;
  std::int32_t i = Random::range(0, 11);
  Log::line("Random value : " + std::to_string(i));
  // Redraw while the candidate is owned; a bounded number of redraws, then the first straw not yet owned,
  // so the draw always ends and always grants something new.
  for (int tries = 0; owned(i) && tries < kRedraws; ++tries) i = Random::range(1, 12);
  for (std::int32_t k = 1; owned(i) && k < kStrawCount; ++k) i = k;
  return i;
}

void GameplayManager::GetStraw() {
  if (Prefs::getInt(PrefKeys::StrawCollected.name) > 12) return;
  const std::int32_t i = drawStraw();
  if (i < 0) {
    Log::line("GetStraw: every straw is owned already; nothing is bought");
    return;
  }
  // Each write is durable on its own: the straw is granted before the purchase is counted and charged, so
  // a process killed between them may give a straw away but never counts or charges one it did not grant.
  Prefs::setInt(PrefKeys::strawKey(i), 1);
  Log::line("Pref Created : Value : " + std::to_string(Prefs::getInt(PrefKeys::strawKey(i))));
  Prefs::setInt(PrefKeys::StrawCollected.name, Prefs::getInt(PrefKeys::StrawCollected.name) + 1);
  if (Button* button = StrawPanel.child(i) ? StrawPanel.child(i).get<Button>() : nullptr) {
    button->interactable = true;
  }
  Prefs::setInt(PrefKeys::Coins.name, Prefs::getInt(PrefKeys::Coins.name) - kStrawPrice);
  ShowStraw.setActive(true);
  SceneObject picture = ShowStraw.child(0).child(0).child(i);
  if (picture) {
    picture.setActive(true);
  } else {
    Log::error("straw pop-up: no picture for straw " + std::to_string(i));
  }
  invoke("HideShowStraw", 3);
}

void GameplayManager::HideShowStraw() {
  ShowStraw.setActive(false);
}

}  // namespace pulp
