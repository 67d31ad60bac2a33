#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Task.h"

namespace pulp {

/// Runs resumable tasks and delayed calls on the game clock. Each task and call belongs to a scene object and
/// ends with it.
class Scheduler {
 public:
  ~Scheduler();

  /// Runs `task` at once up to its first wait, then keeps it until it ends or its owner is destroyed.
  void start(SceneObject owner, Task task);
  /// Resumes every task whose wait is over and runs every delayed call that is due at `time` / `frame`.
  void tick(double time, long long frame);
  /// Ends every task and delayed call owned by `owner`.
  void ownerDestroyed(SceneObject owner);

  void invoke(Component& component, std::string_view op, double due);
  void cancel(const Component& component, std::string_view op);
  void cancelAll(const Component& component);
  bool pending(const Component& component, std::string_view op) const;

  /// Tasks alive now; tests read it.
  std::size_t taskCount() const { return tasks_.size(); }
  /// The earliest game time at which something waits for the clock, or a negative value when nothing does.
  double nextDue() const;

 private:
  struct Entry {
    SceneObject owner;
    Task::Handle handle;
  };
  struct Call {
    SceneObject owner;
    Component* component;
    std::string op;
    double due;
    long long order;
  };
  bool ready(const TaskWait& wait, double time, long long frame) const;
  void resume(Entry& entry);

  std::vector<Entry> tasks_;
  std::vector<Call> calls_;
  long long callOrder_ = 0;
  bool ticking_ = false;
};

}  // namespace pulp
