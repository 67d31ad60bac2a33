#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Web.h"

namespace pulp {

/// Size and time limits of the promotion downloads. The time-outs are settings of the catalogue loader, so a
/// test can make a silent server fail in a fraction of a second.
struct PromotionLimits {
  int connectTimeoutMs = 5000;                        ///< milliseconds to connect
  int catalogueTimeoutMs = 20000;                     ///< milliseconds for a whole catalogue transfer
  int imageTimeoutMs = 30000;                         ///< milliseconds for a whole image transfer
  std::size_t catalogueBytes = std::size_t{1} << 20;  ///< 1 MiB
  std::size_t imageBytes = std::size_t{8} << 20;      ///< 8 MiB
  int maxImageSide = 4096;                            ///< pixels, width and height alike
};

/// Where a catalogue came from, which decides what the addresses written in it may reach: a downloaded
/// catalogue may name http and https addresses only; a catalogue bundled with the game (a file:// address)
/// may also name files, but only inside its own folder. A relative address resolves against the catalogue's
/// own address, so a bundled catalogue can name "game0_frame0.png".
struct CatalogueSource {
  /// The catalogue's own address, absolute.
  std::string url;
  /// Bundled catalogues: the folder every file:// address must stay inside. Empty for a download.
  std::string fileRoot;
  /// The limits every request built from this source carries.
  PromotionLimits limits;

  /// The source of a catalogue at a configured address (not one read from a download): a file:// address
  /// is bundled, with `fileRoot` as its folder, or the address's own folder when `fileRoot` is empty.
  static CatalogueSource configured(std::string url, std::string fileRoot, PromotionLimits limits);

  /// The absolute form of an address written in this catalogue.
  std::string resolve(std::string_view address) const;
  /// The source of another catalogue named in this one: bundled only when this one is and the address is a
  /// file:// address (then with the same folder).
  CatalogueSource named(std::string_view address) const;

  /// The request that fetches this catalogue itself, as text.
  WebRequest catalogueRequest() const;
  /// The request that fetches an image named in this catalogue.
  WebRequest imageRequest(std::string_view address) const;

 private:
  WebRequest request(std::string absoluteUrl, WebBodyKind kind) const;
};

/// The absolute form of `address` read relative to `base` (both URLs): an address with a scheme stays as it
/// is; "//host/x" takes the base's scheme; "/x" the base's scheme and host; anything else replaces the last
/// path segment of the base (its query and fragment dropped).
std::string resolveAddress(std::string_view base, std::string_view address);

/// The scheme of `url` in lower case ("https"), or "" when it has none.
std::string addressScheme(std::string_view url);

}  // namespace pulp
