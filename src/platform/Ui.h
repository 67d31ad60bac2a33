#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"

namespace pulp {

/// A picture on screen, drawn at its object's world placement. Also the UI kit's image: an override sprite
/// drawn instead of the own one while set, a tint colour, and a flag for receiving pointer input (a press
/// that lands on an image with the flag set stops there and goes to that object).
class Image : public Component {
 public:
  Sprite sprite;
  Sprite overrideSprite;        ///< drawn instead of `sprite` while not empty
  Color color;                  ///< tint, multiplied with the picture
  Vec2 size{100, 100};          ///< logical px before the object's scale
  bool raycastTarget = true;    ///< receives pointer input
  bool preserveAspect = false;  ///< fit the picture inside `size` without stretching

  /// The picture drawn now.
  const Sprite& shown() const { return overrideSprite ? overrideSprite : sprite; }
  static void describe(TypeBuilder<Image>& type);
};

/// A text label drawn with the game's font (DejaVu Sans).
class TextLabel : public Component {
 public:
  std::string text;
  float fontSize = 28;  ///< logical px
  bool bold = false;
  Color color{1, 1, 1, 1};
  Color outline{0, 0, 0, 0.55f};  ///< drawn 2 px around the glyphs; alpha 0 for none
  std::int32_t align = 0;         ///< -1 left, 0 centre, 1 right of the object's position
  Vec2 box{0, 0};                 ///< wrap width in px (0: one line)

  static void describe(TypeBuilder<TextLabel>& type);
};

/// A pressable control: a press inside its object's image calls `onClick` when usable (interactable). The
/// object becomes the UI's selected control before the calls run.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<OperationCall> onClick;
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.85f};  ///< tint of the image while not usable

  /// Runs the click calls (a press that the UI kit routed here).
  void click();
  static void describe(TypeBuilder<Button>& type);
};

namespace Ui {
/// The control the player has just pressed (the last one a press went to), or empty.
SceneObject selectedControl();
/// Sets it (the engine does so on every press; tests may too).
void setSelectedControl(SceneObject control);
}  // namespace Ui

}  // namespace pulp
