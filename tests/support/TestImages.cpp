/*
 * Draws images from a formula, encodes them into memory through SDL_image, and forges other sizes
 * by overwriting header bytes in place. The PNG header sits at fixed offsets but needs its
 * checksum computed again. The JPEG frame header has no checksum, but has to be found by walking
 * the segments before it.
 */
#include "support/TestImages.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>
#include <vector>

namespace pulp::test {
namespace {

void putBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// The bitwise CRC-32 that PNG uses. `0u - (crc & 1u)` is all ones when the low bit is set and zero
// otherwise, so the polynomial is mixed in without a branch.
std::uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < from + count; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

enum class Encoding { Png, Jpeg };

std::string encode(int width, int height, Encoding encoding) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) throw std::runtime_error(SDL_GetError());
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = testPixel(x, y);
      for (int c = 0; c < 4; ++c) row[x * 4 + c] = static_cast<std::uint8_t>(pixel >> (24 - 8 * c));
    }
  }
  // The memory stream cannot grow, so the buffer is sized up front: twice the raw RGBA bytes plus
  // 4096 for headers. A 3x2 image gets 48 + 4096 = 4144 bytes.
  std::vector<char> buffer(static_cast<std::size_t>(width) * height * 8 + 4096);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  const int failed =
      encoding == Encoding::Png ? IMG_SavePNG_RW(surface, out, 0) : IMG_SaveJPG_RW(surface, out, 0, 90);
  // The write position is the encoded length, so it must be read before the stream is closed. The
  // 0 passed to the save calls keeps the stream open until then.
  const Sint64 size = SDL_RWtell(out);
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  if (failed || size <= 0) throw std::runtime_error(std::string("encoding a test image: ") + SDL_GetError());
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

}  // namespace

// Each colour wraps at 256. Pixel (1, 2) has red 37, green 106 and blue 33 with full alpha, which
// packs to 0x256A21FF.
std::uint32_t testPixel(int x, int y) {
  const auto red = static_cast<std::uint32_t>((x * 37) & 0xFF);
  const auto green = static_cast<std::uint32_t>((y * 53) & 0xFF);
  const auto blue = static_cast<std::uint32_t>(((x + y) * 11) & 0xFF);
  return (red << 24) | (green << 16) | (blue << 8) | 0xFFu;
}

std::string makePng(int width, int height) {
  return encode(width, height, Encoding::Png);
}

std::string makeJpeg(int width, int height) {
  return encode(width, height, Encoding::Jpeg);
}

std::string withPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), 5 more header bytes, checksum (4).
  putBigEndian32(png, 16, width);
  putBigEndian32(png, 20, height);
  // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12, and is stored
  // right behind them at 29. It must come after both sizes are written, or a decoder would reject
  // the header as corrupt.
  putBigEndian32(png, 29, crc32(png, 12, 17));
  return png;
}

std::string withJpegSize(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  // Segments after SOI: FF, marker, two length bytes (counting themselves), payload. SOF payload: precision,
  // height, width.
  for (std::size_t at = 2; at + 9 < jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF;) {
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    // C0 marks a baseline frame and C2 a progressive one; height is stored before width in both.
    if (marker == 0xC0 || marker == 0xC2) {
      jpeg[at + 5] = static_cast<char>(height >> 8);
      jpeg[at + 6] = static_cast<char>(height & 0xFF);
      jpeg[at + 7] = static_cast<char>(width >> 8);
      jpeg[at + 8] = static_cast<char>(width & 0xFF);
      return jpeg;
    }
    // The length counts its own two bytes but not the marker's two. Length bytes 00 10 therefore
    // move on by 2 + 16 = 18.
    at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
  }
  throw std::runtime_error("test JPEG without a frame header");
}

}  // namespace pulp::test
