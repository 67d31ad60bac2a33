#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace pulp {

/// Sets (or, given null, unsets) an environment variable for one scope, and puts back what it was at the
/// end. The environment is not safe to change while another thread may read it: use it where the process
/// has one thread (start-up, tests).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const char* value) {
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace pulp
