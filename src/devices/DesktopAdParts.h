#pragma once
#include <string>

#include "devices/DesktopAdControl.h"
#include "devices/DesktopAdViews.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace pulp::adparts {

// The pieces every desktop ad view is built from. Canvas px (540x960, y up, origin at the centre).
inline constexpr float kCanvasWidth = 540;
inline constexpr float kCanvasHeight = 960;

/// A new child of `parent` at `position`.
SceneObject childOf(SceneObject parent, const char* name, Vec2 position);
/// A picture; with `takesInput` it stops presses.
Image* addPicture(SceneObject object, const std::string& sprite, Vec2 size, bool takesInput);
/// An image without a sprite draws as a panel of its colour.
Image* addPanel(SceneObject object, Color color, Vec2 size, bool takesInput);
TextLabel* addLabel(SceneObject object, std::string text, float fontSize, bool bold);
/// A press calls `op` of the control on `root`.
void addButton(SceneObject object, SceneObject root, const char* op);
/// The small "AD" mark that tells the player this is an advertisement.
void addBadge(const DesktopAdLook& look, SceneObject parent, Vec2 position, Vec2 size);
/// A persistent object over the whole canvas on the overlay layer, with its control, the "AD" mark, a title
/// and the round close button at the top right (the control's Close). Its background is the caller's.
SceneObject makeOverlay(const DesktopAdLook& look, const char* name, const char* title, float titleY,
                        DesktopAdControl*& control);

}  // namespace pulp::adparts
