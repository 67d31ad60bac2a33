#pragma once
#include "devices/DesktopAdControl.h"
#include "devices/DesktopAdViews.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace pulp {

/// How the two full-screen pages of the desktop ads look: the landing page a banner click opens and the
/// offerwall. Plain colour panels and labels; canvas px (540x960, y up). Their close button sits where the
/// other full-screen ads have theirs (DesktopAdLook::closePosition), so whatever closes those closes these.
struct DesktopAdPagesLook {
  Color panelColor{0.11f, 0.13f, 0.19f, 0.97f};
  /// The landing page's "visit" control, which would take the player to the advertiser.
  Color visitColor{0.16f, 0.6f, 0.32f, 1};
  Vec2 visitPosition{0, -220};
  Vec2 visitSize{360, 96};
};

/// Makes the landing page of a banner: a persistent full-screen panel that swallows every press, with a close
/// button (the control's Close) and a "visit" button (its Click). The caller destroys it when it closes.
SceneObject makeLandingPageView(const DesktopAdLook& look, const DesktopAdPagesLook& pages,
                                DesktopAdControl*& control);

/// Makes the offerwall: a persistent full-screen panel that swallows every press, offering `credits` for an
/// offer that completes while it stays open, with a close button (the control's Close) and a label for the
/// time left (returned in `timeLeft`).
SceneObject makeOfferwallView(const DesktopAdLook& look, const DesktopAdPagesLook& pages, int credits,
                              DesktopAdControl*& control, SceneObject& timeLeft);

}  // namespace pulp
