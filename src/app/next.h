#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace pulp {

/// The splash controller: keeps the splash picture's object alive for the whole run, registers itself as
/// the class-wide splashInstance, hands the scene's log setting to AppControllerAds::PutOffLogs, and loads
/// scenes in the background on request, switching the splash picture off once such a load is done.
class next : public Component {
 public:
  /// Copied into AppControllerAds::PutOffLogs at start: true silences the promotion code's log lines.
  bool canshowLogs = false;
  /// The splash controller that started last; empty until then, never cleared (reads empty once its object
  /// is gone).
  static ComponentRef<next> splashInstance;
  /// Seconds until the delayed call of Fun.
  float splashTimer = 0;

  void onStart() override;
  /// The delayed call the start step schedules; it has no effect.
  void Fun() {}
  /// Loads the scene `name` in the background through the persistent splash object. With no splash
  /// controller started yet it logs one line and loads the scene directly.
  static void LoadNextScene(std::string name);
  /// The background load of the scene named by parms[0]; once done, the splash picture goes off. A name that
  /// is no scene of the build leaves the picture as it is (the scene manager logs the name).
  Task LoadYourAsyncScene(std::vector<std::string> parms);

  static void describe(TypeBuilder<next>& type);
};

}  // namespace pulp
