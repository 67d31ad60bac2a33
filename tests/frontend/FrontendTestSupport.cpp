/*
 * Helpers for checking rendered pictures and for making sound files. Pixel reads are turned into
 * plain RGBA whatever the surface format, and both the colour comparison and the bounding box
 * build on them.
 */
#include "FrontendTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace pulp::test {

// Alpha is ignored. A wanted 0.5 becomes 128, so a tolerance of 6 accepts 122 to 134.
bool Pixel::near(Color c, int tolerance) const {
  auto close = [tolerance](int v, float want) {
    return std::abs(v - static_cast<int>(std::lround(want * 255))) <= tolerance;
  };
  return close(r, c.r) && close(g, c.g) && close(b, c.b);
}

// The caller keeps x and y inside the surface; nothing here checks them.
Pixel pixelAt(SDL_Surface* surface, int x, int y) {
  SDL_LockSurface(surface);
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  const int bpp = surface->format->BytesPerPixel;
  std::memcpy(&value, row + x * bpp, static_cast<std::size_t>(bpp));
  SDL_UnlockSurface(surface);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

void writeWav(const std::string& file, double seconds) {
  const std::uint32_t rate = 44100;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 0.5 seconds is 22050 samples, 44100 data bytes
  // and a size of 44136.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * std::sin(i * 0.05))));
  }
}

}  // namespace pulp::test

namespace pulp::test {

PixelBox changedBox(SDL_Surface* surface, Color background) {
  // Starts inside out, so the first differing pixel sets all four edges.
  PixelBox box{surface->w, surface->h, -1, -1};
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (pixelAt(surface, x, y).near(background, 12)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  // No pixel differed: the default box has width and height 0, where the inside-out one would give
  // negative sizes.
  if (box.right < 0) return {};
  return box;
}

}  // namespace pulp::test
