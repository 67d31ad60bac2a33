/*
 * Binds each built-in component class to a text name in the shared ComponentRegistry, where code
 * such as the object copier looks a component's type up by that name to create another and reach
 * its fields.
 */
#include "engine/Engine.h"
#include "platform/ActiveSwitch.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace pulp {

void registerEngineComponents() {
  ComponentRegistry& r = ComponentRegistry::instance();
  r.addDescribed<Image>("Image");
  r.addDescribed<TextLabel>("TextLabel");
  r.addDescribed<Button>("Button");
  r.addDescribed<AudioSource>("AudioSource");
  r.addDescribed<Animator>("Animator");
  r.addDescribed<Tween>("Tween");
  r.addDescribed<ActiveSwitch>("ActiveSwitch");
  r.addDescribed<Collider>("Collider");
  r.addDescribed<Body>("Body");
}

}  // namespace pulp
