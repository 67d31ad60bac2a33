#pragma once
#include <string>
#include <vector>

#include "platform/AdsSdk.h"

namespace pulp::test {

/// Hears all 40 ads events while it lives and writes each one down as its name followed by its arguments:
/// "offerwallAvailable true", "interstitialAdLoadFailedDemandOnly i1 1001" (an error shows its code),
/// "rewardedVideoAdRewarded Coins 5", "offerwallAdCredited credits=10 totalCredits=10".
class AdsEventRecorder {
 public:
  AdsEventRecorder();
  /// What was heard, in order.
  std::vector<std::string> heard;

 private:
  template <class... Args>
  void listen(AdsEvent<Args...>& event, const char* name) {
    subscriptions_.add(event.subscribe([this, name](const Args&... args) {
      std::string line = name;
      ((line += " " + text(args)), ...);
      heard.push_back(line);
    }));
  }
  static std::string text(bool flag);
  static std::string text(const std::string& instanceId);
  static std::string text(const AdsError& error);
  static std::string text(const AdsRewardPlacement& placement);
  static std::string text(const AdsCredits& credits);

  AdsSubscriptions subscriptions_;
};

}  // namespace pulp::test
