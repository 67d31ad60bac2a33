#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A more-games button that stays as the scene made it until every more-games icon is downloaded, then
/// shows itself and turns through the icons, one every 5 s.
class MoreGameMenuShow : public Component {
 public:
  /// Seconds between two checks of the downloads, and between two icons.
  static constexpr double kPollSeconds = 5;
  static constexpr double kIconSeconds = 5;

  /// Position in the more-games icons of the next icon to show.
  std::int32_t changeImage = 0;

  void onEnable() override;
  /// The enable step: waits for the icons (checking every 5 s), then shows the button and its icons.
  void ShowWhenReady();
  /// Shows the next icon and schedules the one after it.
  void RepeatImage();

  static void describe(TypeBuilder<MoreGameMenuShow>& type);
};

}  // namespace pulp
