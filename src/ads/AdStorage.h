#pragma once
#include "platform/Component.h"
#include "platform/ComponentRef.h"

namespace pulp {

/// A persistent component that only registers itself as the single instance of its class. A later one
/// replaces the reference and the earlier one stays alive; nothing in the game reads the reference.
class AdStorage : public Component {
 public:
  /// The latest AdStorage loaded; reads empty once its object is gone.
  static inline ComponentRef<AdStorage> Instance;

  void onLoad() override;
};

}  // namespace pulp
