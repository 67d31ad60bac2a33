/*
 * Builds the links that open an app's page in a store. A numeric target picks the prefix, the name
 * is percent-encoded and the two are joined; an unknown target travels up as nullopt.
 */
#include "app/StoreLinks.h"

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

std::string percentEncoded(std::string_view name) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-' || c == '~';
    if (plain) {
      out += c;
      continue;
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed and index
    // outside kHex. '&' is 0x26, so it comes out as %26.
    const auto u = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[u >> 4];
    out += kHex[u & 0xf];
  }
  return out;
}

std::optional<std::string> storeLink(std::int32_t target, std::string_view packageName) {
  auto prefix = storeLinkPrefix(target);
  if (!prefix) return std::nullopt;
  return *prefix + percentEncoded(packageName);
}

std::string marketLink(std::string_view packageName) {
  // The Android case has a prefix, so this dereference never meets nullopt.
  return *storeLink(static_cast<std::int32_t>(GameRateElements::Android), packageName);
}

}  // namespace pulp
