#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A button of the consent screen: accept (stores consent, then the splash scene at once), open the privacy
/// policy page, or decline (stores the refusal, then the application ends).
class AcceptConsentBtn : public Component {
 public:
  /// This button accepts.
  bool isAcceptBtn = false;
  /// This button opens the privacy policy page (when it does not accept).
  bool isLink = false;
  /// The privacy policy page's address.
  std::string privacyPolicyUrl = "https://pulpparade.example/privacy";

  void ClickMeBtnEvent();
  static void describe(TypeBuilder<AcceptConsentBtn>& type);
};

}  // namespace pulp
