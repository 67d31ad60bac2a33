#pragma once
#include <cstdint>
#include <string>

namespace pulp::test {

// Small encoded images made on the spot, so tests need no binary fixtures.
// Pixel (x, y) of a made image is testPixel(x, y), packed as 0xRRGGBBAA.
std::uint32_t testPixel(int x, int y);
// PNG bytes of a width x height image of testPixel.
std::string makePng(int width, int height);
// JPEG bytes (quality 90) of a width x height image of testPixel.
std::string makeJpeg(int width, int height);
// The same PNG with a header that claims another size (its checksum fixed), pixel data unchanged.
std::string withPngSize(std::string png, std::uint32_t width, std::uint32_t height);
// The same JPEG with a frame header that claims another size, data unchanged.
std::string withJpegSize(std::string jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace pulp::test
