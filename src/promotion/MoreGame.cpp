/*
 * Clicked passes the scene name held in SceneNumber to the scene loader, and describe registers
 * both.
 */
#include "promotion/MoreGame.h"

#include "platform/Scenes.h"

namespace pulp {

void MoreGame::Clicked() {
  Scenes::load(SceneNumber);
}

void MoreGame::describe(TypeBuilder<MoreGame>& type) {
  type.field("SceneNumber", &MoreGame::SceneNumber).op("Clicked", &MoreGame::Clicked);
}

}  // namespace pulp
