/*
 * Holds the pointer to the running engine and answers the clock and random functions from it, with
 * fixed results while none is set.
 */
#include "engine/Runtime.h"

#include "engine/Scheduler.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace pulp {
namespace {
Runtime* g_current = nullptr;
}

Runtime* Runtime::current() {
  return g_current;
}
void Runtime::setCurrent(Runtime* runtime) {
  g_current = runtime;
}

void Runtime::objectDestroyed(SceneObject object) {
  if (scheduler) scheduler->ownerDestroyed(object);
  if (selectedControl == object) selectedControl = {};
}

namespace Clock {
double time() {
  return g_current ? g_current->time : 0.0;
}
long long frame() {
  return g_current ? g_current->frame : 0;
}
}  // namespace Clock

namespace Random {
std::int32_t range(std::int32_t low, std::int32_t high) {
  // Both ends are included: range(1, 3) gives 1, 2 or 3. An empty or reversed range gives low,
  // since the distribution requires low <= high.
  if (!g_current || high <= low) return low;
  std::uniform_int_distribution<std::int32_t> d(low, high);
  return d(g_current->random);
}
void seed(std::uint64_t s) {
  if (g_current) g_current->random.seed(s);
}
}  // namespace Random

}  // namespace pulp
