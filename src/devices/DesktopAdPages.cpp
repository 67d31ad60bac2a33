#include "devices/DesktopAdPages.h"

#include <string>

#include "platform/Ui.h"

namespace pulp {
namespace {

constexpr float kCanvasWidth = 540;
constexpr float kCanvasHeight = 960;
constexpr const char* kControlType = "DesktopAdControl";

SceneObject childOf(SceneObject parent, const char* name, Vec2 position) {
  SceneObject child = createObject(name);
  child.setParent(parent, false);
  child.setLocalPosition({position.x, position.y, 0});
  return child;
}

// An image without a sprite draws as a panel of its colour.
Image* addPanel(SceneObject object, Color color, Vec2 size, bool takesInput) {
  auto* image = object.add<Image>();
  image->color = color;
  image->size = size;
  image->raycastTarget = takesInput;
  return image;
}

Image* addPicture(SceneObject object, const std::string& sprite, Vec2 size, bool takesInput) {
  auto* image = object.add<Image>();
  image->sprite = Sprite::fromAsset(sprite);
  image->size = size;
  image->raycastTarget = takesInput;
  return image;
}

void addLabel(SceneObject object, std::string text, float fontSize, bool bold) {
  auto* label = object.add<TextLabel>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->bold = bold;
  label->box = {kCanvasWidth - 80, 0};
}

void addButton(SceneObject object, SceneObject root, const char* op) {
  object.add<Button>()->onClick.push_back(OperationCall{root, kControlType, op, {}});
}

// A persistent page over the whole canvas. Its panel takes input but belongs to no button, so a press
// anywhere on it stops there and never reaches the game below.
SceneObject makePage(const DesktopAdLook& look, const DesktopAdPagesLook& pages, const char* name,
                     const char* title, DesktopAdControl*& control) {
  SceneObject root = createObject(name);
  root.markPersistent();
  root.setLayer(look.overlayLayer);
  addPanel(root, pages.panelColor, {kCanvasWidth, kCanvasHeight}, true);
  control = root.add<DesktopAdControl>();
  SceneObject badge = childOf(root, "AdBadge", {-190, 400});
  addPicture(badge, look.badgeSprite, {96, 48}, false);
  addLabel(badge, "AD", 22, true);
  addLabel(childOf(root, "Title", {0, 220}), title, 40, true);
  SceneObject close = childOf(root, "Close", look.closePosition);
  addPicture(close, look.closeButtonSprite, {88, 88}, true);
  addButton(close, root, "Close");
  addPicture(childOf(close, "Icon", {0, 0}), look.closeIconSprite, {48, 48}, false);
  return root;
}

}  // namespace

SceneObject makeLandingPageView(const DesktopAdLook& look, const DesktopAdPagesLook& pages,
                                DesktopAdControl*& control) {
  SceneObject root = makePage(look, pages, "AdLandingPage", "Advertiser's page", control);
  addLabel(childOf(root, "Text", {0, 60}), "On a phone this page comes from the advertiser.", 26, false);
  SceneObject visit = childOf(root, "Visit", pages.visitPosition);
  addPanel(visit, pages.visitColor, pages.visitSize, true);
  addButton(visit, root, "Click");
  addLabel(childOf(visit, "Label", {0, 0}), "Visit the advertiser", 30, true);
  return root;
}

SceneObject makeOfferwallView(const DesktopAdLook& look, const DesktopAdPagesLook& pages, int credits,
                              DesktopAdControl*& control, SceneObject& timeLeft) {
  SceneObject root = makePage(look, pages, "AdOfferwall", "Offerwall", control);
  addLabel(childOf(root, "Offer", {0, 60}),
           "Stay on this offer to earn " + std::to_string(credits) + " credits", 28, false);
  timeLeft = childOf(root, "TimeLeft", {0, -60});
  addLabel(timeLeft, "", 36, true);
  return root;
}

}  // namespace pulp
