/*
 * Turns PNG or JPEG bytes into tightly packed RGBA pixels through SDL_image. The bytes pass
 * through a chain in which a failing step ends the work with null and an error text: the signature
 * picks the format, a small parser reads the size from the header, the size is held against the
 * limit, and only then does SDL decode and convert. The file loader reads the whole file into
 * memory, hands it to the same chain and puts the path in front of its errors.
 */
#include "engine/ImageDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

namespace pulp {
namespace {

enum class ImageFormat { Unknown, Png, Jpeg };

// Files on disk are read whole before decoding; nothing the game ships comes near this.
constexpr std::uintmax_t kMaxImageFileBytes = 64u << 20;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The cast matters where char is signed: byte 0xFF would come back as -1 and match no marker test.
// There is no bounds check here, so callers check the size first.
unsigned byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t bigEndian16(std::string_view bytes, std::size_t at) {
  return (byteAt(bytes, at) << 8) | byteAt(bytes, at + 1);
}

// Joins two 16-bit halves, high half first: bytes 00 00 02 1C give 0x0000 << 16 | 0x021C = 540.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  return (bigEndian16(bytes, at) << 16) | bigEndian16(bytes, at + 2);
}

ImageFormat formatOf(std::string_view bytes) {
  if (bytes.size() >= sizeof kPngSignature &&
      std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
    return ImageFormat::Png;
  if (bytes.size() >= 3 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8 && byteAt(bytes, 2) == 0xFF)
    return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The IHDR chunk must come first, right after the signature.
bool readPngSize(std::string_view bytes, ImageSize& size, std::string& error) {
  // 24 bytes cover the signature (8), the chunk's length (4) and type (4), then width (4) and
  // height (4), which puts the type at 12 and the sizes at 16 and 20. Testing the length first
  // also keeps substr from throwing on short input.
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") {
    error = "PNG without an IHDR header";
    return false;
  }
  size = {bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
  return true;
}

bool isStartOfFrame(unsigned marker) {
  // SOF0-SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the marker segments up to the first frame header; the image data (SOS) never comes before it.
bool readJpegSize(std::string_view bytes, ImageSize& size, std::string& error) {
  std::size_t at = 2;  // after SOI
  while (at < bytes.size()) {
    if (byteAt(bytes, at) != 0xFF) break;
    while (at < bytes.size() && byteAt(bytes, at) == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) break;
    const unsigned marker = byteAt(bytes, at++);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a segment
    if (marker == 0xD9 || marker == 0xDA) break;
    if (at + 2 > bytes.size()) break;
    // The length counts its own two bytes but not the marker, so less than 2 is malformed, and
    // adding it lands on the next marker. With FF E0 at offset 2, `at` is 4 here; a length of 16
    // leads to offset 20.
    const std::size_t length = bigEndian16(bytes, at);
    if (length < 2 || at + length > bytes.size()) break;
    if (isStartOfFrame(marker)) {
      // Length (2), precision (1), height (2), width (2) and component count (1) make 8 bytes.
      // Height comes before width, hence offsets 3 and 5.
      if (length < 8) break;
      size = {bigEndian16(bytes, at + 5), bigEndian16(bytes, at + 3)};
      return true;
    }
    at += length;
  }
  error = "JPEG without a frame header";
  return false;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL's own message wins; the fallback keeps the error from being blank when SDL left none.
std::string decoderError(const char* fallback) {
  const char* text = SDL_GetError();
  return text && *text ? std::string(text) : std::string(fallback);
}

SurfacePtr decodeSurface(std::string_view bytes, ImageFormat format, std::string& error) {
  const int flag = format == ImageFormat::Png ? IMG_INIT_PNG : IMG_INIT_JPG;
  if ((IMG_Init(flag) & flag) == 0) {
    error = decoderError("image decoder missing");
    return nullptr;
  }
  // Drops any older SDL message, so a failure below does not report an unrelated one.
  SDL_ClearError();
  // The stream reads straight from `bytes` without copying, so they must stay alive until it is
  // closed. The cast to int fits because decodeImage has refused anything over INT_MAX.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream) {
    error = decoderError("cannot read image bytes");
    return nullptr;
  }
  SurfacePtr surface(format == ImageFormat::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream));
  // The two load calls leave the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(stream);
  if (!surface) error = decoderError("image decoder failed");
  return surface;
}

ImagePtr toRgba(SDL_Surface* decoded, std::string& error) {
  // RGBA32 means the byte order R, G, B, A in memory on little and big endian machines alike.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    error = decoderError("cannot convert image to RGBA");
    return nullptr;
  }
  auto image = std::make_shared<ImageData>();
  image->width = rgba->w;
  image->height = rgba->h;
  const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
  image->rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int row = 0; row < rgba->h; ++row) {
    // Copied row by row because SDL may pad rows: pitch can be larger than width * 4, while the
    // result has no gaps.
    std::memcpy(image->rgba.data() + rowBytes * static_cast<std::size_t>(row),
                pixels + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(row), rowBytes);
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return image;
}

std::string sizeRefusal(std::uint32_t width, std::uint32_t height, int maxSide) {
  return "image " + std::to_string(width) + "x" + std::to_string(height) + " over " +
         std::to_string(maxSide) + "x" + std::to_string(maxSide);
}

}  // namespace

ImagePtr decodeImage(std::string_view bytes, int maxSide, std::string& error) {
  error.clear();
  const ImageFormat format = formatOf(bytes);
  if (format == ImageFormat::Unknown) {
    error = "not a PNG or JPEG image";
    return nullptr;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "image over " + std::to_string(INT_MAX) + " bytes";
    return nullptr;
  }
  ImageSize size;
  const bool sized =
      format == ImageFormat::Png ? readPngSize(bytes, size, error) : readJpegSize(bytes, size, error);
  if (!sized) return nullptr;
  if (size.width == 0 || size.height == 0) {
    error = "image header gives an empty size";
    return nullptr;
  }
  // A negative limit becomes 0 and so refuses every image; cast directly it would turn into a huge
  // unsigned limit.
  const auto limit = static_cast<std::uint32_t>(maxSide < 0 ? 0 : maxSide);
  if (size.width > limit || size.height > limit) {
    error = sizeRefusal(size.width, size.height, maxSide);
    return nullptr;
  }
  SurfacePtr decoded = decodeSurface(bytes, format, error);
  if (!decoded) return nullptr;
  // The decoder reads the same header, but never trust two readers to agree on hostile bytes.
  if (static_cast<std::uint32_t>(decoded->w) > limit || static_cast<std::uint32_t>(decoded->h) > limit) {
    error =
        sizeRefusal(static_cast<std::uint32_t>(decoded->w), static_cast<std::uint32_t>(decoded->h), maxSide);
    return nullptr;
  }
  return toRgba(decoded.get(), error);
}

ImagePtr loadImageFile(const std::filesystem::path& path, int maxSide, std::string& error) {
  std::error_code code;
  // The error_code overload reports a missing file through `code` instead of throwing.
  const std::uintmax_t fileBytes = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read " + path.string() + ": " + code.message();
    return nullptr;
  }
  if (fileBytes > kMaxImageFileBytes) {
    error = path.string() + " over " + std::to_string(kMaxImageFileBytes) + " bytes";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(fileBytes), '\0');
  // Fails when the file did not open or gives fewer bytes than were measured. An empty file passes
  // and is then refused by decodeImage for having no known signature.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read " + path.string();
    return nullptr;
  }
  ImagePtr image = decodeImage(bytes, maxSide, error);
  if (!image) error = path.string() + ": " + error;
  return image;
}

}  // namespace pulp
