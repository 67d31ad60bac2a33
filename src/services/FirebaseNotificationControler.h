#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A place for push notifications in scenes that carry it; it does nothing when it starts.
class FirebaseNotificationControler : public Component {
 public:
  void onStart() override {}
  static void describe(TypeBuilder<FirebaseNotificationControler>&) {}
};

}  // namespace pulp
