#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// Keeps a straw button usable only while its straw is owned; with `ISUnlock` it owns itself.
class CheckScript : public Component {
 public:
  std::string Newname;    ///< suffix that, after the object's name, forms its key
  bool ISUnlock = false;  ///< the object unlocks itself: its key becomes 1

  void onEnable() override;
  static void describe(TypeBuilder<CheckScript>& type);
};

}  // namespace pulp
