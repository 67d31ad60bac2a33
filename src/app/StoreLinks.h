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

/// Whether `name` can be put into a store link as it is: letters, digits, '.', '_' and '-' only (every
/// Android package name and store identifier is made of these). An empty name is allowed and gives the bare
/// prefix.
bool isSafePackageName(std::string_view name);

/// The prefix of `target` followed by `packageName`; nullopt (with one log line) for an unknown target or a
/// name holding characters no package name holds, which could otherwise change what the link opens.
std::optional<std::string> storeLink(std::int32_t target, std::string_view packageName);

/// "market://details?id=" followed by `packageName`, with the same check.
std::optional<std::string> marketLink(std::string_view packageName);

}  // namespace pulp
