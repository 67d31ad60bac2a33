#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Removes its own scene object, such as a fading overlay that has finished.
class DestroyFader : public Component {
 public:
  /// Destroys this object with all its children at the end of the frame.
  void DestroyFadingObj();
  static void describe(TypeBuilder<DestroyFader>& type);
};

}  // namespace pulp
