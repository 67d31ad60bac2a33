// Writes the image seeds of the fuzz corpus: tiny PNG and JPEG files encoded by the same libraries the game
// decodes with. Usage: fuzz_make_image_seeds FOLDER
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Seed {
  const char* name;
  int width;
  int height;
  bool jpeg;
  bool opaque;  // an opaque picture is saved without its alpha channel
};

// Both formats at their smallest, a non-square one, and both colour layouts of PNG.
constexpr Seed kSeeds[] = {
    {"png_1x1_rgba.png", 1, 1, false, false}, {"png_5x3_rgba.png", 5, 3, false, false},
    {"png_4x4_rgb.png", 4, 4, false, true},   {"jpeg_8x8.jpg", 8, 8, true, true},
    {"jpeg_3x5.jpg", 3, 5, true, true},
};

SDL_Surface* picture(const Seed& seed) {
  const Uint32 format = seed.opaque ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, seed.width, seed.height, 32, format);
  if (!surface) return nullptr;
  const int bytesPerPixel = surface->format->BytesPerPixel;
  for (int y = 0; y < seed.height; ++y) {
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < seed.width; ++x) {
      const std::uint8_t channels[4] = {static_cast<std::uint8_t>(x * 61), static_cast<std::uint8_t>(y * 47),
                                        static_cast<std::uint8_t>((x + y) * 29),
                                        static_cast<std::uint8_t>(255 - x * 40)};
      for (int c = 0; c < bytesPerPixel; ++c) row[x * bytesPerPixel + c] = channels[c];
    }
  }
  return surface;
}

bool write(const Seed& seed, const std::filesystem::path& folder) {
  SDL_Surface* surface = picture(seed);
  if (!surface) return false;
  std::vector<char> buffer(65536);
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  const int failed = seed.jpeg ? IMG_SaveJPG_RW(surface, out, 0, 85) : IMG_SavePNG_RW(surface, out, 0);
  const Sint64 size = SDL_RWtell(out);
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  if (failed || size <= 0) return false;
  std::ofstream file(folder / seed.name, std::ios::binary);
  file.write(buffer.data(), static_cast<std::streamsize>(size));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const Seed& seed : kSeeds) {
    if (!write(seed, folder)) {
      std::fprintf(stderr, "cannot write %s: %s\n", seed.name, SDL_GetError());
      return 1;
    }
  }
  return 0;
}
