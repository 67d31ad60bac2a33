/*
 * Makes the scene objects of interstitials, rewarded videos and banners. The two full-screen kinds
 * share makeFullScreen, which adds a clickable picture to the common overlay; the banner is built
 * separately and has no close button. The functions only build: each returns the root and hands
 * out its control, whose actions are still empty and must be set by the caller.
 */
#include "devices/DesktopAdViews.h"

#include "devices/DesktopAdParts.h"

namespace pulp {
namespace {
using namespace adparts;

// A persistent full-screen ad: pressing the ad itself is a click, the round button at the top right closes.
SceneObject makeFullScreen(const DesktopAdLook& look, const char* name, const char* title,
                           DesktopAdControl*& control) {
  SceneObject root = makeOverlay(look, name, title, 120, control);
  addPicture(root, look.overlaySprite, {kCanvasWidth, kCanvasHeight}, true);
  addButton(root, root, "Click");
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
  // At the default scale of 1.5, a banner of 320x50 points becomes 480x75 canvas px.
  const Vec2 extent{static_cast<float>(size.width) * look.pointsToCanvas,
                    static_cast<float>(size.height) * look.pointsToCanvas};
  // Distance from the canvas centre that puts the banner flush with the edge: for a height of 75
  // it is 480 - 37.5 = 442.5, negated for the bottom.
  const float edge = kCanvasHeight / 2 - extent.y / 2;
  SceneObject root = createObject("AdBanner");
  root.markPersistent();
  root.setLayer(look.bannerLayer);
  root.setLocalPosition({0, position == AdsBannerPosition::Bottom ? -edge : edge, 0});
  addPicture(root, look.bannerSprite, extent, true);
  control = root.add<DesktopAdControl>();
  addButton(root, root, "Click");
  const Vec2 badgeSize{56, 28};
  // Leaves 12 px between the banner's left side and the badge: for a width of 480 the badge's
  // centre is at -240 + 28 + 12 = -200.
  addBadge(look, root, {-extent.x / 2 + badgeSize.x / 2 + 12, 0}, badgeSize);
  addLabel(childOf(root, "Text", {20, 0}), "Sponsored", 24, false);
  return root;
}

}  // namespace pulp
