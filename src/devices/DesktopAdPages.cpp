#include "devices/DesktopAdPages.h"

#include <string>

#include "devices/DesktopAdParts.h"

namespace pulp {
namespace {
using namespace adparts;

// A label that wraps within the page.
void addText(SceneObject object, std::string text, float fontSize, bool bold) {
  addLabel(object, std::move(text), fontSize, bold)->box = {kCanvasWidth - 80, 0};
}

// A persistent page over the whole canvas. Its panel takes input but belongs to no button, so a press
// anywhere on it stops there and never reaches the game below.
SceneObject makePage(const DesktopAdLook& look, const DesktopAdPagesLook& pages, const char* name,
                     const char* title, DesktopAdControl*& control) {
  SceneObject root = makeOverlay(look, name, title, 220, control);
  addPanel(root, pages.panelColor, {kCanvasWidth, kCanvasHeight}, true);
  return root;
}

}  // namespace

SceneObject makeLandingPageView(const DesktopAdLook& look, const DesktopAdPagesLook& pages,
                                DesktopAdControl*& control) {
  SceneObject root = makePage(look, pages, "AdLandingPage", "Advertiser's page", control);
  addText(childOf(root, "Text", {0, 60}), "On a phone this page comes from the advertiser.", 26, false);
  SceneObject visit = childOf(root, "Visit", pages.visitPosition);
  addPanel(visit, pages.visitColor, pages.visitSize, true);
  addButton(visit, root, "Click");
  addText(childOf(visit, "Label", {0, 0}), "Visit the advertiser", 30, true);
  return root;
}

SceneObject makeOfferwallView(const DesktopAdLook& look, const DesktopAdPagesLook& pages, int credits,
                              DesktopAdControl*& control, SceneObject& timeLeft) {
  SceneObject root = makePage(look, pages, "AdOfferwall", "Offerwall", control);
  addText(childOf(root, "Offer", {0, 60}),
          "Stay on this offer to earn " + std::to_string(credits) + " credits", 28, false);
  timeLeft = childOf(root, "TimeLeft", {0, -60});
  addText(timeLeft, "", 36, true);
  return root;
}

}  // namespace pulp
