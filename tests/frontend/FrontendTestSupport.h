#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Math.h"

namespace pulp::test {

/// An 8-bit RGBA pixel read from a surface.
struct Pixel {
  int r = 0, g = 0, b = 0, a = 0;
  bool near(Color c, int tolerance = 6) const;
};

/// The pixel at (x, y) of any surface, as RGBA.
Pixel pixelAt(SDL_Surface* surface, int x, int y);

/// Writes a mono 16-bit 44100 Hz WAV of `seconds` of a quiet tone.
void writeWav(const std::string& file, double seconds);

}  // namespace pulp::test

namespace pulp::test {

/// The bounding box of the pixels that differ from `background` (by more than a little); empty when none do.
struct PixelBox {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < left; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
PixelBox changedBox(SDL_Surface* surface, Color background);

}  // namespace pulp::test
