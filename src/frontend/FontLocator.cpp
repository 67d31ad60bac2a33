/*
 * Looks for the two font files by exact name, first directly in the given folders and then by
 * walking the search roots. Each font keeps the first match, so the order of both lists is the
 * order of preference, and the slower walk runs only for a font still missing.
 */
#include "frontend/FontLocator.h"

#include <system_error>

namespace pulp {
namespace {
constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";
constexpr int kSearchDepth = 4;  // fonts sit in <root>/<format>/<family>/, a little deeper at most

std::filesystem::path search(const std::filesystem::path& root, const char* name) {
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(
      root, std::filesystem::directory_options::skip_permission_denied, ec);
  // A root that cannot be opened sets ec at construction, so the loop is skipped and the empty
  // path means not found.
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Entries directly in the root have depth 0, so files up to four folders down are still seen.
    if (it.depth() >= kSearchDepth) it.disable_recursion_pending();
    if (it->path().filename() == name && it->is_regular_file(ec)) return it->path();
  }
  return {};
}
}  // namespace

std::optional<GameFonts> findGameFonts(const std::vector<std::filesystem::path>& folders,
                                       const std::vector<std::filesystem::path>& searchRoots) {
  std::error_code ec;
  GameFonts fonts;
  for (const auto& folder : folders) {
    if (fonts.regular.empty() && std::filesystem::is_regular_file(folder / kRegular, ec)) {
      fonts.regular = folder / kRegular;
    }
    if (fonts.bold.empty() && std::filesystem::is_regular_file(folder / kBold, ec))
      fonts.bold = folder / kBold;
  }
  for (const auto& root : searchRoots) {
    if (fonts.regular.empty()) fonts.regular = search(root, kRegular);
    if (fonts.bold.empty()) fonts.bold = search(root, kBold);
  }
  if (fonts.regular.empty()) return std::nullopt;
  if (fonts.bold.empty()) fonts.bold = fonts.regular;
  return fonts;
}

}  // namespace pulp
