/*
 * Keeps suspended coroutines and delayed component calls in two lists and advances them from tick.
 * The wait helpers build an awaiter that carries a wait condition; tick reads the condition from
 * the task's promise, resumes the tasks whose condition holds, then runs the due calls. The
 * scheduler owns the coroutine frames, so it destroys one when its task finishes, its owner goes
 * or the scheduler itself ends. Timed and frame waits need a current Runtime, whose time and frame
 * they read.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "platform/Web.h"

namespace pulp {

void Task::promise_type::unhandled_exception() {
  // A task that fails ends there with one line; nothing throws across a frame.
  try {
    // The bare throw raises the exception in flight again, so that the handlers below can tell its
    // type.
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("task ended by an error: ") + e.what());
  } catch (...) {
    Log::error("task ended by an unknown error");
  }
}

namespace {
// Absorbs rounding in summed times: a wait until 0.1 + 0.2 ends slightly above 0.3 and would
// otherwise miss a tick at 0.3.
constexpr double kEpsilon = 1e-9;
Runtime& rt() {
  return *Runtime::current();
}
}  // namespace

// Stores an absolute end time: 2 seconds asked for at time 5 give a wait until 7.
TaskAwaiter waitSeconds(double seconds) {
  return {TaskWait{TaskWait::Seconds{rt().time + seconds}}};
}
TaskAwaiter nextFrame() {
  return {TaskWait{TaskWait::Frame{rt().frame}}};
}
TaskAwaiter waitFor(std::shared_ptr<const WebDownload> d) {
  return {TaskWait{TaskWait::Download{std::move(d)}}};
}
TaskAwaiter waitFor(std::shared_ptr<const SceneLoad> l) {
  return {TaskWait{TaskWait::Load{std::move(l)}}};
}

Scheduler::~Scheduler() {
  for (auto& e : tasks_) {
    if (e.handle) e.handle.destroy();
  }
}

void Scheduler::start(SceneObject owner, Task task) {
  Task::Handle h = task.release();
  if (!h) return;
  if (!owner) {  // an owner that is already gone: the task never runs
    h.destroy();
    return;
  }
  tasks_.push_back({owner, h});
  // Resume through the index: the task may start other tasks, which grows the vector.
  Entry copy = tasks_.back();
  resume(copy);
  if (copy.handle.done()) {
    auto it =
        std::find_if(tasks_.begin(), tasks_.end(), [&](const Entry& e) { return e.handle == copy.handle; });
    if (it != tasks_.end()) {
      it->handle.destroy();
      tasks_.erase(it);
    }
  }
}

void Scheduler::resume(Entry& entry) {
  // Cleared before the resume, since clearing afterwards would wipe the wait the task has just
  // set.
  entry.handle.promise().wait = {};
  entry.handle.resume();
}

bool Scheduler::ready(const TaskWait& wait, double time, long long frame) const {
  return std::visit(
      [&](const auto& w) -> bool {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<W, TaskWait::Seconds>) {
          return time + kEpsilon >= w.until;
        } else if constexpr (std::is_same_v<W, TaskWait::Frame>) {
          // A wait made in frame 10 is over from frame 11, so another tick in frame 10 leaves it
          // alone.
          return frame > w.after;
        } else if constexpr (std::is_same_v<W, TaskWait::Download>) {
          return !w.download || w.download->done();
        } else {
          return !w.load || w.load->done();
        }
      },
      wait.what);
}

void Scheduler::tick(double time, long long frame) {
  ticking_ = true;
  // Tasks started during this tick run at once in start(); the ones already waiting are resumed here, each
  // once.
  std::vector<Task::Handle> due;
  // Handles are collected before a task runs, because a resumed task can grow or shrink tasks_ and
  // would break this iteration.
  for (const Entry& e : tasks_) {
    if (e.handle && !e.handle.done() && ready(e.handle.promise().wait, time, frame)) due.push_back(e.handle);
  }
  for (Task::Handle h : due) {
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const Entry& e) { return e.handle == h; });
    if (it == tasks_.end()) continue;  // ended by an owner destroyed meanwhile
    if (!ObjectStore::instance().node(it->owner)) continue;
    Entry copy = *it;
    resume(copy);
  }
  std::erase_if(tasks_, [](Entry& e) {
    if (e.handle && e.handle.done()) {
      e.handle.destroy();
      return true;
    }
    return !e.handle;
  });

  // Delayed calls, earliest first, in the order they were made for equal times.
  while (true) {
    // With calls due at 2.0 (order 5), 1.5 (order 7) and 2.0 (order 3), a tick at 2.0 runs orders
    // 7, 3, 5.
    auto it = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (it == calls_.end() || it->due > time + kEpsilon) break;
    Call call = *it;
    // Removed before it runs, because the operation may add or cancel calls and so invalidate the
    // iterator. The minimum is sought anew each round, so a call added with a due time already
    // reached still runs in this tick.
    calls_.erase(it);
    if (!ObjectStore::instance().node(call.owner)) continue;
    callOperation(*call.component, call.op);
  }
  ticking_ = false;
}

void Scheduler::ownerDestroyed(SceneObject owner) {
  for (auto& e : tasks_) {
    if (e.owner == owner && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  std::erase_if(tasks_, [](const Entry& e) { return !e.handle; });
  std::erase_if(calls_, [&](const Call& c) { return c.owner == owner; });
}

void Scheduler::invoke(Component& component, std::string_view op, double due) {
  calls_.push_back({component.object(), &component, std::string(op), due, callOrder_++});
}

void Scheduler::cancel(const Component& component, std::string_view op) {
  std::erase_if(calls_, [&](const Call& c) { return c.component == &component && c.op == op; });
}

void Scheduler::cancelAll(const Component& component) {
  std::erase_if(calls_, [&](const Call& c) { return c.component == &component; });
}

bool Scheduler::pending(const Component& component, std::string_view op) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.component == &component && c.op == op; });
}

double Scheduler::nextDue() const {
  double best = -1;
  auto consider = [&](double t) {
    if (best < 0 || t < best) best = t;
  };
  for (const auto& e : tasks_) {
    // Only timed waits count here; tasks waiting for a frame, download or load have no clock time
    // to offer.
    if (auto* s = std::get_if<TaskWait::Seconds>(&e.handle.promise().wait.what)) consider(s->until);
  }
  for (const auto& c : calls_) consider(c.due);
  return best;
}

}  // namespace pulp
