/*
 * Builds the pieces that the ad views are put together from. The picture, panel and label
 * functions attach a component to an existing object and return it for further settings, while
 * childOf makes the object first. makeOverlay joins the pieces into the shared frame of a
 * full-screen ad and hands its control back through a reference, for the caller to wire.
 */
#include "devices/DesktopAdParts.h"

namespace pulp::adparts {
namespace {
// Has to equal the name that registerDesktopAdComponents registers, since buttons refer to the
// control's type by this string.
constexpr const char* kControlType = "DesktopAdControl";
}  // namespace

SceneObject childOf(SceneObject parent, const char* name, Vec2 position) {
  SceneObject child = createObject(name);
  child.setParent(parent, false);
  child.setLocalPosition({position.x, position.y, 0});
  return child;
}

Image* addPicture(SceneObject object, const std::string& sprite, Vec2 size, bool takesInput) {
  auto* image = object.add<Image>();
  image->sprite = Sprite::fromAsset(sprite);
  image->size = size;
  image->raycastTarget = takesInput;
  return image;
}

Image* addPanel(SceneObject object, Color color, Vec2 size, bool takesInput) {
  auto* image = object.add<Image>();
  image->color = color;
  image->size = size;
  image->raycastTarget = takesInput;
  return image;
}

TextLabel* addLabel(SceneObject object, std::string text, float fontSize, bool bold) {
  auto* label = object.add<TextLabel>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->bold = bold;
  return label;
}

void addButton(SceneObject object, SceneObject root, const char* op) {
  // The call is stored as names, so `op` must be an operation that DesktopAdControl::describe
  // lists: Close or Click.
  object.add<Button>()->onClick.push_back(OperationCall{root, kControlType, op, {}});
}

void addBadge(const DesktopAdLook& look, SceneObject parent, Vec2 position, Vec2 size) {
  SceneObject badge = childOf(parent, "AdBadge", position);
  addPicture(badge, look.badgeSprite, size, false);
  addLabel(badge, "AD", 22, true);
}

SceneObject makeOverlay(const DesktopAdLook& look, const char* name, const char* title, float titleY,
                        DesktopAdControl*& control) {
  SceneObject root = createObject(name);
  root.markPersistent();
  root.setLayer(look.overlayLayer);
  control = root.add<DesktopAdControl>();
  addBadge(look, root, {-190, 400}, {96, 48});
  addLabel(childOf(root, "Title", {0, titleY}), title, 40, true);
  SceneObject close = childOf(root, "Close", look.closePosition);
  addPicture(close, look.closeButtonSprite, {88, 88}, true);
  addButton(close, root, "Close");
  // The icon takes no input, so a press on it is left to the round button it sits on.
  addPicture(childOf(close, "Icon", {0, 0}), look.closeIconSprite, {48, 48}, false);
  return root;
}

}  // namespace pulp::adparts
