#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace pulp {

/// The game's two font files: DejaVu Sans and DejaVu Sans Bold.
struct GameFonts {
  std::filesystem::path regular;
  std::filesystem::path bold;  ///< the regular file again when no bold one is installed
};

/// Where fonts-dejavu-core puts them on Debian.
inline const std::filesystem::path kDebianFontFolder = "/usr/share/fonts/truetype/dejavu";

/// Finds the game's fonts at run time: straight in each of `folders` first, else by a search (a few levels
/// deep) of each of `searchRoots`. nullopt when no DejaVu Sans is found.
std::optional<GameFonts> findGameFonts(
    const std::vector<std::filesystem::path>& folders = {kDebianFontFolder},
    const std::vector<std::filesystem::path>& searchRoots = {"/usr/share/fonts", "/usr/local/share/fonts"});

}  // namespace pulp
