#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pulp {

/// An integer key of the preference store: its name, what it reads while absent, and the value the game
/// writes when it creates it (the same as `absent` for keys the game never creates).
struct IntPrefKey {
  std::string_view name;
  std::int32_t absent = 0;
  std::int32_t created = 0;
};

/// A text key of the preference store: its name, what it reads while absent, and the value the game writes
/// when it creates it (the same as `absent` for keys the game never creates).
struct TextPrefKey {
  std::string_view name;
  std::string_view absent = "";
  std::string_view created = "";
};

/// Every key the game reads or writes, with its type and defaults. Absent integers read 0 and absent texts
/// read "", whoever reads them.
namespace PrefKeys {

/// The two values of a settings switch.
inline constexpr std::string_view kOn = "ON";
inline constexpr std::string_view kOff = "OFF";

// Integer keys.
/// The coin balance; the main menu creates it with 10.
inline constexpr IntPrefKey Coins{"Coins", 0, 10};
/// The current level as a child index, 0..99; the play scene creates it with 0.
inline constexpr IntPrefKey Levels{"Levels", 0, 0};
/// Sibling index of the straw button in use; never created.
inline constexpr IntPrefKey SS{"SS", 0, 0};
/// How many straws were bought, 0..13; never created.
inline constexpr IntPrefKey StrawCollected{"StrawCollected", 0, 0};
/// Consent: 1 accepted, 0 declined; written on the consent screen.
inline constexpr IntPrefKey Accepted{"Accepted", 0, 0};
/// First-start mark, written once with 1 and an explicit save.
inline constexpr IntPrefKey stime{"stime", 0, 1};
/// Score sent to the leaderboard; the game never writes it.
inline constexpr IntPrefKey BestScore{"BestScore", 0, 0};
/// Suffix of the straw keys ("0Straw".."12Straw", 1 when owned; never created).
inline constexpr std::string_view kStrawSuffix = "Straw";
/// Number of straws in the collection.
inline constexpr int kStrawCount = 13;

// Text keys of the settings switches: "ON" or "OFF", created "ON".
/// Sound effects on.
inline constexpr TextPrefKey Sound{"Sound", "", kOn};
/// Music on.
inline constexpr TextPrefKey Music{"Music", "", kOn};
/// The vibration switch (nothing in the game vibrates).
inline constexpr TextPrefKey Vibration{"Vibration", "", kOn};

// Text keys of the cross-promotion.
/// Address of the preview catalogue, copied from the main catalogue.
inline constexpr TextPrefKey NativeAD{"NativeAD"};
/// A copy of the main catalogue's icon links; nothing reads it.
inline constexpr TextPrefKey IconLinks{"IconLinks"};
/// "true" when the promotion interstitial may be shown.
inline constexpr TextPrefKey CPF{"CPF"};
/// "true" when the promotion interstitial rotation starts over at the end of its list.
inline constexpr TextPrefKey Repeat{"Repeat"};
/// Seconds a promotion banner stays, as decimal text.
inline constexpr TextPrefKey BannerRefreshTime{"BannerRefreshTime"};
/// Game counts of the promotion lists, as decimal text.
inline constexpr TextPrefKey NumberOfInterstitialGamesVar{"NumberOfInterstitialGamesVar"};
inline constexpr TextPrefKey NumberOfMoreGamesVar{"NumberOfMoreGamesVar"};
inline constexpr TextPrefKey NumberOfBannerGamesVar{"NumberOfBannerGamesVar"};
/// Address of the interstitial promotion list.
inline constexpr TextPrefKey InterstitialLink{"InterstitialLink"};

/// The key of straw `index`: its decimal form followed by "Straw" ("0Straw", "12Straw").
inline std::string strawKey(int index) {
  return std::to_string(index) + std::string(kStrawSuffix);
}

/// Whether a stored switch text means on: exactly "ON"; anything else, "" of an absent key included, is off.
inline bool isOn(std::string_view text) {
  return text == kOn;
}

}  // namespace PrefKeys
}  // namespace pulp
