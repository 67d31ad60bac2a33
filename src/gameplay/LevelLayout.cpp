/*
 * Moves a level's parts under their targets on enable and, each frame, checks whether the juice
 * needs a new tint. The tint is an average of the active level's fruit colours, weighted by the
 * counters in GameManager, and is written to the target images.
 */
#include "gameplay/LevelLayout.h"

#include "gameplay/GameManager.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace pulp {

void LevelLayout::describe(TypeBuilder<LevelLayout>& t) {
  t.field("parts", &LevelLayout::parts).field("targets", &LevelLayout::targets);
}

void LevelLayout::onEnable() {
  if (parts.size() != targets.size()) {
    Log::error("level layout of \"" + object().name() + "\": parts and targets differ in number");
  }
  // Stops at the shorter list: with 3 parts and 2 targets, the first two pairs are handled.
  for (std::size_t i = 0; i < parts.size() && i < targets.size(); ++i) {
    if (parts[i] && targets[i]) parts[i].setParent(targets[i], true);
  }
}

void JuiceMixer::describe(TypeBuilder<JuiceMixer>& t) {
  t.field("Levels", &JuiceMixer::Levels).field("targets", &JuiceMixer::targets);
}

void JuiceMixer::onUpdate() {
  const int counts[4] = {GameManager::Fruit1, GameManager::Fruit2, GameManager::Fruit3, GameManager::Fruit4};
  const int total = counts[0] + counts[1] + counts[2] + counts[3];
  if (total == lastTotal_ || total <= 0) return;  // the mix changes only with a tap
  lastTotal_ = total;
  SceneObject row;
  for (int i = 0; i < Levels.childCount() && !row; ++i) {
    if (Levels.child(i).activeSelf()) row = Levels.child(i).findChild("Fruits");
  }
  float r = 0, g = 0, b = 0, weight = 0;
  // Child i is paired with counts[i], so the row's order must match Fruit1 to Fruit4.
  for (int i = 0; i < row.childCount() && i < 4; ++i) {
    auto* fruit = row.child(i).get<FruitColor>();
    if (!fruit || counts[i] <= 0) continue;
    r += fruit->color.r * static_cast<float>(counts[i]);
    g += fruit->color.g * static_cast<float>(counts[i]);
    b += fruit->color.b * static_cast<float>(counts[i]);
    // Skipped fruit adds neither colour nor weight. Counts 3 and 1 with reds 1.0 and 0.2 give 3.2
    // / 4 = 0.8.
    weight += static_cast<float>(counts[i]);
  }
  if (weight <= 0) return;
  for (SceneObject target : targets) {
    if (auto* image = target ? target.get<Image>() : nullptr) {
      image->color = Color{r / weight, g / weight, b / weight, image->color.a};
    }
  }
}

}  // namespace pulp
