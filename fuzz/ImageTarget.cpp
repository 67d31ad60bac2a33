// Fuzz target: downloaded bytes through the size check and the PNG/JPEG decoders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/ImageDecode.h"

namespace {

// The largest side a download may have (the web request's default).
constexpr int kMaxSide = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const pulp::ImagePtr image = pulp::decodeImage(bytes, kMaxSide, error);
  if (!image) {
    PULP_FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  PULP_FUZZ_CHECK(error.empty());
  PULP_FUZZ_CHECK(image->width > 0 && image->width <= kMaxSide);
  PULP_FUZZ_CHECK(image->height > 0 && image->height <= kMaxSide);
  PULP_FUZZ_CHECK(image->rgba.size() ==
                  static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4);
  return 0;
}
