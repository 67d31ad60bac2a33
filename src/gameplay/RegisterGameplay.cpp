/*
 * Enters the gameplay components in the shared registry, each under a text name equal to its class
 * name.
 */
#include "gameplay/RegisterGameplay.h"

#include "gameplay/CheckLine.h"
#include "gameplay/CheckScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/JuiceComplete.h"
#include "gameplay/LevelLayout.h"
#include "gameplay/Loadingscreen.h"
#include "gameplay/clickbutton.h"
#include "platform/Registry.h"

namespace pulp {
void registerGameplayComponents() {
  ComponentRegistry& r = ComponentRegistry::instance();
  r.add<GameManager>("GameManager");
  r.addDescribed<GameplayManager>("GameplayManager");
  r.addDescribed<CheckLine>("CheckLine");
  r.addDescribed<CheckScript>("CheckScript");
  r.addDescribed<JuiceComplete>("JuiceComplete");
  // Its describe is empty because it has no fields to name.
  r.addDescribed<clickbutton>("clickbutton");
  r.addDescribed<Loadingscreen>("Loadingscreen");
  r.addDescribed<LevelLayout>("LevelLayout");
  // FruitColor and JuiceMixer are declared in LevelLayout.h, so they need no include of their own.
  r.addDescribed<FruitColor>("FruitColor");
  r.addDescribed<JuiceMixer>("JuiceMixer");
}

}  // namespace pulp
