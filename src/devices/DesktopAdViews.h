#pragma once
#include <string>

#include "devices/DesktopAdControl.h"
#include "platform/AdsSdk.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace pulp {

/// How the desktop ads look: sprites, layers and where the controls sit, in canvas px (540x960, y up).
struct DesktopAdLook {
  std::string overlaySprite = "ui/ad_overlay.svg";
  std::string bannerSprite = "ui/banner_frame.svg";
  std::string closeButtonSprite = "ui/button_round_red.svg";
  std::string closeIconSprite = "ui/icon_close.svg";
  std::string badgeSprite = "ui/ad_badge.svg";
  /// Full-screen ads draw above everything else of the game.
  int overlayLayer = 1000;
  /// The banner draws above the scenes but below full-screen ads.
  int bannerLayer = 950;
  /// Centre of the close button of a full-screen ad, inside the 24 px margin.
  Vec2 closePosition{200, 400};
  /// Canvas px per density-independent point of a banner size (a 360-point-wide phone on 540 px).
  float pointsToCanvas = 1.5f;
};

/// Makes the full-screen overlay of an interstitial: a persistent object marked "AD" with a close button.
/// The caller destroys it when the ad closes.
SceneObject makeInterstitialView(const DesktopAdLook& look, DesktopAdControl*& control);

/// Makes the full-screen overlay of a rewarded video with a label for the time left (returned in `timeLeft`).
SceneObject makeRewardedVideoView(const DesktopAdLook& look, DesktopAdControl*& control,
                                  SceneObject& timeLeft);

/// Makes a banner of `size` at the top or bottom edge of the canvas, as a persistent object.
SceneObject makeBannerView(const DesktopAdLook& look, const AdsBannerSize& size, AdsBannerPosition position,
                           DesktopAdControl*& control);

}  // namespace pulp
