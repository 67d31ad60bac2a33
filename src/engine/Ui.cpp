/*
 * Registers the fields and operations of the UI components under text names, runs button clicks,
 * and keeps the selected control in the current Runtime, so the selection lives no longer than
 * that Runtime.
 */
#include "platform/Ui.h"

#include "engine/Runtime.h"

namespace pulp {

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("overrideSprite", &Image::overrideSprite)
      .field("color", &Image::color)
      .field("size", &Image::size)
      .field("raycastTarget", &Image::raycastTarget)
      .field("preserveAspect", &Image::preserveAspect);
}

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
  t.field("text", &TextLabel::text)
      .field("fontSize", &TextLabel::fontSize)
      .field("bold", &TextLabel::bold)
      .field("color", &TextLabel::color)
      .field("outline", &TextLabel::outline)
      .field("align", &TextLabel::align)
      .field("box", &TextLabel::box);
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("disabledTint", &Button::disabledTint)
      .op("click", &Button::click);
}

// interactable is not consulted here; a caller that wants it respected must test it first.
void Button::click() {
  // The calls may load a scene or destroy this object; copy them first.
  const auto calls = onClick;
  for (const auto& call : calls) call();
}

namespace Ui {
// Gives an empty object when no Runtime is current; setSelectedControl() then drops the selection
// silently.
SceneObject selectedControl() {
  Runtime* r = Runtime::current();
  return r ? r->selectedControl : SceneObject();
}
void setSelectedControl(SceneObject control) {
  if (Runtime* r = Runtime::current()) r->selectedControl = control;
}
}  // namespace Ui

}  // namespace pulp
