/*
 * Ties a component to the object store and to the current runtime's scheduler. Tasks and delayed
 * calls look up Runtime::current() on each call; with no runtime or scheduler they are silently
 * dropped, and isInvoking() answers false.
 */
#include "platform/Component.h"

#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "engine/Scheduler.h"
#include "platform/Registry.h"

namespace pulp {

const std::string& Component::typeName() const {
  static const std::string unregistered = "?";
  return type_ ? type_->name : unregistered;
}

void Component::setEnabled(bool enabled) {
  // Setting the same value again skips the store sync. On a real change the flag is stored first,
  // because syncComponent() receives only the component.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ObjectStore::instance().syncComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_.activeInHierarchy();
}

void Component::startTask(Task task) {
  startTaskOwnedBy(object_, std::move(task));
}

void Component::startTaskOwnedBy(SceneObject owner, Task task) {
  if (Runtime* r = Runtime::current(); r && r->scheduler) r->scheduler->start(owner, std::move(task));
}

void Component::invoke(std::string_view op, double seconds) {
  // The scheduler gets an absolute time: at r->time 2.0, a delay of 0.5 is passed as 2.5.
  if (Runtime* r = Runtime::current(); r && r->scheduler) r->scheduler->invoke(*this, op, r->time + seconds);
}

void Component::cancelInvoke(std::string_view op) {
  if (Runtime* r = Runtime::current(); r && r->scheduler) r->scheduler->cancel(*this, op);
}

void Component::cancelInvoke() {
  if (Runtime* r = Runtime::current(); r && r->scheduler) r->scheduler->cancelAll(*this);
}

bool Component::isInvoking(std::string_view op) const {
  Runtime* r = Runtime::current();
  return r && r->scheduler && r->scheduler->pending(*this, op);
}

}  // namespace pulp
