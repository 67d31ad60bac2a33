#pragma once
#include <coroutine>
#include <memory>
#include <utility>
#include <variant>

namespace pulp {

class WebDownload;
class SceneLoad;

/// What a suspended resumable task waits for.
struct TaskWait {
  struct Seconds {
    double until;  ///< game-clock time in seconds at which the task resumes
  };
  struct Frame {
    long long after;  ///< resumes in the first frame whose number is above this one
  };
  struct Download {
    std::shared_ptr<const WebDownload> download;  ///< resumes once the download is done
  };
  struct Load {
    std::shared_ptr<const SceneLoad> load;  ///< resumes once the background load is done
  };
  std::variant<std::monostate, Seconds, Frame, Download, Load> what;
};

/// A resumable task: a C++20 coroutine that the scheduler resumes after a wait. Start it with
/// Component::startTask; it runs at once up to its first wait and ends with the scene object that owns it.
/// Write it as a function returning Task with `co_await` on waitSeconds, nextFrame, a download or a scene
/// load. Parameters are copied into the task: take them by value.
class Task {
 public:
  struct promise_type {
    TaskWait wait;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Awaitable that stores a wait in the suspending task's promise.
struct TaskAwaiter {
  TaskWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle handle) noexcept { handle.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (the task resumes in the first frame at or after that moment).
TaskAwaiter waitSeconds(double seconds);
/// Waits until the next frame.
TaskAwaiter nextFrame();
/// Waits until the download is done (it completes on the main thread, between frames).
TaskAwaiter waitFor(std::shared_ptr<const WebDownload> download);
/// Waits until the background scene load is done.
TaskAwaiter waitFor(std::shared_ptr<const SceneLoad> load);

}  // namespace pulp
