#pragma once
#include "platform/Component.h"

namespace pulp {

/// Holder of the app-wide promotion log switch. The component itself carries nothing; only the class-wide
/// member is used.
class AppControllerAds : public Component {
 public:
  /// True silences three diagnostic lines of the promotion code (the installed-app probe's first line, the
  /// interstitial's cancel line and the banner's size line). True from process start until the splash
  /// controller copies its scene setting into it.
  static inline bool PutOffLogs = true;

  /// Puts the switch back to its process-start value.
  static void resetForTests() { PutOffLogs = true; }
};

}  // namespace pulp
