#include "devices/DesktopAdViews.h"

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

Image* addImage(SceneObject object, const std::string& sprite, Vec2 size, bool takesInput) {
  auto* image = object.add<Image>();
  image->sprite = Sprite::fromAsset(sprite);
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

// A press calls `op` of the control on `root`.
void addButton(SceneObject object, SceneObject root, const char* op) {
  auto* button = object.add<Button>();
  button->onClick.push_back(OperationCall{root, kControlType, op, {}});
}

// The small "AD" mark that tells the player this is an advertisement.
void addBadge(const DesktopAdLook& look, SceneObject parent, Vec2 position, Vec2 size) {
  SceneObject badge = childOf(parent, "AdBadge", position);
  addImage(badge, look.badgeSprite, size, false);
  addLabel(badge, "AD", 22, true);
}

// A persistent full-screen ad: pressing the ad itself is a click, the round button at the top right closes.
SceneObject makeFullScreen(const DesktopAdLook& look, const char* name, const char* title,
                           DesktopAdControl*& control) {
  SceneObject root = createObject(name);
  root.markPersistent();
  root.setLayer(look.overlayLayer);
  addImage(root, look.overlaySprite, {kCanvasWidth, kCanvasHeight}, true);
  control = root.add<DesktopAdControl>();
  addButton(root, root, "Click");
  addBadge(look, root, {-190, 400}, {96, 48});
  addLabel(childOf(root, "Title", {0, 120}), title, 40, true);
  SceneObject close = childOf(root, "Close", look.closePosition);
  addImage(close, look.closeButtonSprite, {88, 88}, true);
  addButton(close, root, "Close");
  addImage(childOf(close, "Icon", {0, 0}), look.closeIconSprite, {48, 48}, false);
  return root;
}

}  // namespace

SceneObject makeInterstitialView(const DesktopAdLook& look, DesktopAdControl*& control) {
  return makeFullScreen(look, "AdInterstitial", "Advertisement", control);
}

SceneObject makeRewardedVideoView(const DesktopAdLook& look, DesktopAdControl*& control,
                                  SceneObject& timeLeft) {
  SceneObject root = makeFullScreen(look, "AdRewardedVideo", "Rewarded video", control);
  timeLeft = childOf(root, "TimeLeft", {0, -60});
  addLabel(timeLeft, "", 36, true);
  return root;
}

SceneObject makeBannerView(const DesktopAdLook& look, const AdsBannerSize& size, AdsBannerPosition position,
                           DesktopAdControl*& control) {
  const Vec2 extent{static_cast<float>(size.width) * look.pointsToCanvas,
                    static_cast<float>(size.height) * look.pointsToCanvas};
  const float edge = kCanvasHeight / 2 - extent.y / 2;
  SceneObject root = createObject("AdBanner");
  root.markPersistent();
  root.setLayer(look.bannerLayer);
  root.setLocalPosition({0, position == AdsBannerPosition::Bottom ? -edge : edge, 0});
  addImage(root, look.bannerSprite, extent, true);
  control = root.add<DesktopAdControl>();
  addButton(root, root, "Click");
  const Vec2 badgeSize{56, 28};
  addBadge(look, root, {-extent.x / 2 + badgeSize.x / 2 + 12, 0}, badgeSize);
  addLabel(childOf(root, "Text", {20, 0}), "Sponsored", 24, false);
  return root;
}

}  // namespace pulp
