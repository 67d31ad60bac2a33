#include "engine/Engine.h"
#include "platform/ActiveSwitch.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace pulp {

namespace {
template <class T>
void describe(ComponentRegistry& registry, const char* name) {
  auto builder = registry.add<T>(name);
  T::describe(builder);
}
}  // namespace

void registerEngineComponents() {
  ComponentRegistry& r = ComponentRegistry::instance();
  describe<Image>(r, "Image");
  describe<TextLabel>(r, "TextLabel");
  describe<Button>(r, "Button");
  describe<AudioSource>(r, "AudioSource");
  describe<Animator>(r, "Animator");
  describe<Tween>(r, "Tween");
  describe<ActiveSwitch>(r, "ActiveSwitch");
  describe<Collider>(r, "Collider");
  describe<Body>(r, "Body");
}

}  // namespace pulp
