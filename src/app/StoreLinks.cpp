#include "app/StoreLinks.h"

#include "platform/Log.h"

namespace pulp {

std::optional<std::string> storeLinkPrefix(std::int32_t target) {
  switch (static_cast<GameRateElements>(target)) {
    case GameRateElements::Android:
      return std::string("market://details?id=");
    case GameRateElements::Samsung:
      return std::string("samsungapps://ProductDetail/");
    case GameRateElements::iOS:
      return "itms-apps://" + std::string(kAppStoreHost) + "/app/";
    case GameRateElements::Amazon:
      return std::string("amzn://apps/android?p=");
  }
  return std::nullopt;
}

bool isSafePackageName(std::string_view name) {
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> storeLink(std::int32_t target, std::string_view packageName) {
  auto prefix = storeLinkPrefix(target);
  if (!prefix) return std::nullopt;
  if (!isSafePackageName(packageName)) {
    Log::error("store link refused: the package name holds characters no package name holds");
    return std::nullopt;
  }
  return *prefix + std::string(packageName);
}

std::optional<std::string> marketLink(std::string_view packageName) {
  return storeLink(static_cast<std::int32_t>(GameRateElements::Android), packageName);
}

}  // namespace pulp
