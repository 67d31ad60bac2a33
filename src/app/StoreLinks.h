#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pulp {

/// The app stores a rating link can point into; stored as a 32-bit integer in scene data.
enum class GameRateElements : std::int32_t { Android = 0, Samsung = 1, iOS = 2, Amazon = 3 };

/// Host name of the App Store in the `iOS` link ("itms-apps://" + host + "/app/").
inline constexpr std::string_view kAppStoreHost = "apps.apple.com";

/// The link prefix of a store target, or nullopt for a value outside the four members.
std::optional<std::string> storeLinkPrefix(std::int32_t target);

/// `name` as it goes into a store link: letters, digits, '.', '_', '-' and '~' as they are (every Android
/// package name and store identifier is made of the first five), every other byte as %XX, so that no name can
/// change what the link opens (a '&', '?', '#', '/' or line break stays part of the name).
std::string percentEncoded(std::string_view name);

/// The prefix of `target` followed by `packageName`, percent-encoded; nullopt for an unknown target. An empty
/// name gives the bare prefix.
std::optional<std::string> storeLink(std::int32_t target, std::string_view packageName);

/// "market://details?id=" followed by `packageName`, percent-encoded.
std::string marketLink(std::string_view packageName);

}  // namespace pulp
