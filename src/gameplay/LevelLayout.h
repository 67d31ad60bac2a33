#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Puts a level's parts where the play scene expects them when the level is shown: its jar into the machine,
/// its fill lines under the controller's line holder. Part i moves under target i, keeping its place on
/// screen.
class LevelLayout : public Component {
 public:
  std::vector<SceneObject> parts;
  std::vector<SceneObject> targets;

  void onEnable() override;
  static void describe(TypeBuilder<LevelLayout>& type);
};

/// The colour a fruit button's pieces give the juice.
class FruitColor : public Component {
 public:
  Color color;
  static void describe(TypeBuilder<FruitColor>& t) { t.field("color", &FruitColor::color); }
};

/// Tints the juice pictures with the mix of the fruit tapped in this level, weighted by the tap counts.
class JuiceMixer : public Component {
 public:
  SceneObject Levels;  ///< the controller's level holder; the active level's "Fruits" row counts
  std::vector<SceneObject> targets;  ///< juice pictures to tint (their alpha stays)

  void onUpdate() override;
  static void describe(TypeBuilder<JuiceMixer>& type);

 private:
  int lastTotal_ = -1;
};

}  // namespace pulp
