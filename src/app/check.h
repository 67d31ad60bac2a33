#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A marker the scenes carry; it does nothing when enabled or disabled.
class check : public Component {
 public:
  bool Rate = false;

  static void describe(TypeBuilder<check>& type) { type.field("Rate", &check::Rate); }
};

}  // namespace pulp
