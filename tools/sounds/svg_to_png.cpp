// svg_to_png: rasterises SVG sprites to PNG with the same SVG reader the game uses, so a preview or a
// downloaded-style promotion image looks exactly as the game would draw it. No display is needed.
//
//   svg_to_png [--scale N] --out DIR FILE.svg...
//
// Each FILE.svg becomes DIR/FILE.png at its own width/height times N (default 1). Exit code 0 when every
// file converted; a file that fails logs one line and the others still convert.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Options {
  int scale = 1;
  std::filesystem::path outDir;
  std::vector<std::filesystem::path> inputs;
};

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) {
      options.scale = std::atoi(argv[++i]);
    } else if (arg == "--out" && i + 1 < argc) {
      options.outDir = argv[++i];
    } else {
      options.inputs.emplace_back(arg);
    }
  }
  return options.scale >= 1 && options.scale <= 8 && !options.outDir.empty() && !options.inputs.empty();
}

// Loads an SVG at its declared size times `scale`; nullptr (with SDL's error set) when unreadable.
SDL_Surface* loadScaled(const std::filesystem::path& file, int scale) {
  SDL_RWops* natural = SDL_RWFromFile(file.c_str(), "rb");
  if (natural == nullptr) return nullptr;
  SDL_Surface* surface = IMG_LoadSVG_RW(natural);
  SDL_RWclose(natural);
  if (surface == nullptr || scale == 1) return surface;
  const int width = surface->w * scale;
  const int height = surface->h * scale;
  SDL_FreeSurface(surface);
  SDL_RWops* sized = SDL_RWFromFile(file.c_str(), "rb");
  if (sized == nullptr) return nullptr;
  surface = IMG_LoadSizedSVG_RW(sized, width, height);
  SDL_RWclose(sized);
  return surface;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: svg_to_png [--scale 1..8] --out DIR FILE.svg...\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.outDir, ec);
  int failures = 0;
  for (const auto& input : options.inputs) {
    SDL_Surface* surface = loadScaled(input, options.scale);
    const auto output = options.outDir / input.stem().concat(".png");
    if (surface == nullptr || IMG_SavePNG(surface, output.c_str()) != 0) {
      std::fprintf(stderr, "svg_to_png: %s: %s\n", input.c_str(), SDL_GetError());
      ++failures;
    }
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  return failures == 0 ? 0 : 1;
}
