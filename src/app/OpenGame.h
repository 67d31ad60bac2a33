#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A marker the scenes carry; its start and per-frame steps are empty.
class OpenGame : public Component {
 public:
  void onStart() override {}
  void onUpdate() override {}
  static void describe(TypeBuilder<OpenGame>&) {}
};

}  // namespace pulp
