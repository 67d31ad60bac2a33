#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace pulp {

/// Decoded pixels, 8-bit RGBA, rows top to bottom, no padding. Shared by sprites and downloads.
struct ImageData {
  int width = 0;                   ///< pixels
  int height = 0;                  ///< pixels
  std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes
};
using ImagePtr = std::shared_ptr<const ImageData>;

}  // namespace pulp
