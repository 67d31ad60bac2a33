#include "frontend/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "frontend/SvgText.h"
#include "frontend/TextureScaling.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace pulp {
namespace {
// SDL_image's loaders for one format leave the stream open; this closes it.
SDL_Surface* loadAndClose(SDL_Surface* (*load)(SDL_RWops*), SDL_RWops* stream) {
  if (!stream) return nullptr;
  SDL_Surface* surface = load(stream);
  SDL_RWclose(stream);
  return surface;
}

bool endsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::uint64_t rasterKey(int width, int height) {
  return static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
}

// The SVG text rasterised at width x height; null with `error` set when it fails. Safe on any thread: it
// touches nothing but its arguments (SDL keeps its error text per thread).
SDL_Surface* rasteriseSvg(const std::string& svgText, int width, int height, std::string& error) {
  const auto text = svgResized(svgText, width, height);
  if (!text) {
    error = "its size cannot be set";
    return nullptr;
  }
  SDL_Surface* surface =
      loadAndClose(IMG_LoadSVG_RW, SDL_RWFromConstMem(text->data(), static_cast<int>(text->size())));
  if (!surface) error = IMG_GetError();
  return surface;
}
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path spriteDir)
    : renderer_(renderer), spriteDir_(std::move(spriteDir)), now_(Clock::time()), lastSweep_(now_) {}

SpriteCache::~SpriteCache() {
  for (auto& [path, a] : assets_) {
    if (a.bitmap) SDL_DestroyTexture(a.bitmap);
    for (auto& [size, made] : a.rasters) {
      if (made.texture) SDL_DestroyTexture(made.texture);
    }
  }
  for (auto& [id, image] : images_) SDL_DestroyTexture(image.texture);
}

SDL_Texture* SpriteCache::upload(SDL_Surface* surface, bool drawnAtOwnSize) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!t) {
    Log::error(std::string("texture upload failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  setTextureScaling(renderer_, t, drawnAtOwnSize);
  ++uploads_;
  return t;
}

SpriteCache::Asset& SpriteCache::asset(const std::string& path) {
  auto it = assets_.find(path);
  if (it != assets_.end()) return it->second;
  Asset& a = assets_[path];
  const auto file = spriteDir_ / path;
  if (endsWith(path, ".svg")) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto natural = in ? svgNaturalSize(text.str()) : std::nullopt;
    if (!natural) {
      Log::error("sprite unreadable (missing, or an SVG without a size): " + file.string());
      return a;
    }
    a.kind = Kind::Svg;
    a.svgText = text.str();
    a.natural = *natural;
    return a;
  }
  SDL_Surface* surface = endsWith(path, ".png")
                             ? loadAndClose(IMG_LoadPNG_RW, SDL_RWFromFile(file.c_str(), "rb"))
                             : IMG_Load(file.c_str());
  if (!surface) {
    Log::error("sprite unreadable: " + file.string() + ": " + IMG_GetError());
    return a;
  }
  a.natural = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  a.bitmap = upload(surface, false);
  SDL_FreeSurface(surface);
  if (a.bitmap) a.kind = Kind::Bitmap;
  return a;
}

SDL_Texture* SpriteCache::rasterise(const std::string& path, Asset& a, int width, int height) {
  const std::uint64_t key = rasterKey(width, height);
  auto it = a.rasters.find(key);
  if (it != a.rasters.end()) {
    it->second.lastUsed = now_;
    return it->second.texture;
  }
  SDL_Texture* texture = nullptr;
  std::string error;
  if (SDL_Surface* surface = rasteriseSvg(a.svgText, width, height, error)) {
    texture = upload(surface, true);
    SDL_FreeSurface(surface);
  } else {
    Log::error("SVG rasterising failed: " + path + ": " + error);
  }
  // A failure is kept too, so it is logged once and not retried every frame.
  a.rasters[key] = {texture, now_};
  return texture;
}

void SpriteCache::prepare(const std::vector<Raster>& wanted) {
  struct Job {
    const std::string* path;
    Asset* asset;
    int width, height;
    SDL_Surface* surface = nullptr;
    std::string error;
  };
  std::vector<Job> jobs;
  for (const Raster& r : wanted) {
    if (!r.sprite || !*r.sprite || r.sprite->image()) continue;
    Asset& a = asset(r.sprite->assetPath());  // read here: the map is only touched on this thread
    if (a.kind != Kind::Svg) continue;
    const int w = std::clamp(r.width, 1, kMaxSide), h = std::clamp(r.height, 1, kMaxSide);
    if (a.rasters.count(rasterKey(w, h))) continue;
    const bool listed = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
      return j.asset == &a && j.width == w && j.height == h;
    });
    if (!listed) jobs.push_back({&r.sprite->assetPath(), &a, w, h});
  }
  if (jobs.size() < 2) return;  // a single one is made when it is drawn, as ever
  std::atomic<std::size_t> next{0};
  auto work = [&jobs, &next] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      jobs[i].surface = rasteriseSvg(jobs[i].asset->svgText, jobs[i].width, jobs[i].height, jobs[i].error);
    }
  };
  const std::size_t helpers =
      std::min<std::size_t>(jobs.size(), std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads)) -
      1;
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < helpers; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: this one does the rest
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  // Each helper thread got a heap of its own from the C library; hand the pages they freed back at once
  // rather than keep them for threads that are gone.
  if (!pool.empty()) malloc_trim(0);
  for (Job& j : jobs) {
    SDL_Texture* texture = nullptr;
    if (j.surface) {
      texture = upload(j.surface, true);
      SDL_FreeSurface(j.surface);
    } else {
      Log::error("SVG rasterising failed: " + *j.path + ": " + j.error);
    }
    j.asset->rasters[rasterKey(j.width, j.height)] = {texture, now_};
  }
}

SpriteCache::ImageTexture* SpriteCache::imageTexture(const Sprite& sprite) {
  auto it = images_.find(sprite.identity());
  if (it == images_.end()) {
    const ImageData& pixels = *sprite.image();
    SDL_Texture* texture = nullptr;
    if (pixels.width > 0 && pixels.height > 0 &&
        pixels.rgba.size() >= static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
      SDL_Surface* surface =
          SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                             pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
      if (surface) {
        texture = upload(surface, false);
        SDL_FreeSurface(surface);
      }
    } else {
      Log::error("image sprite without pixels: not drawn");
    }
    it = images_.emplace(sprite.identity(), ImageTexture{sprite, texture, now_}).first;
  }
  it->second.lastUsed = now_;
  return &it->second;
}

std::optional<Vec2> SpriteCache::naturalSize(const Sprite& sprite) {
  if (!sprite) return std::nullopt;
  if (const ImagePtr& image = sprite.image()) {
    if (image->width <= 0 || image->height <= 0) return std::nullopt;
    return Vec2{static_cast<float>(image->width), static_cast<float>(image->height)};
  }
  const Asset& a = asset(sprite.assetPath());
  if (a.kind == Kind::Unreadable) return std::nullopt;
  return a.natural;
}

SDL_Texture* SpriteCache::texture(const Sprite& sprite, int width, int height) {
  if (!sprite) return nullptr;
  if (sprite.image()) return imageTexture(sprite)->texture;
  Asset& a = asset(sprite.assetPath());
  switch (a.kind) {
    case Kind::Bitmap:
      return a.bitmap;
    case Kind::Svg:
      return rasterise(sprite.assetPath(), a, std::clamp(width, 1, kMaxSide),
                       std::clamp(height, 1, kMaxSide));
    case Kind::Unreadable:
      break;
  }
  return nullptr;
}

void SpriteCache::endFrame() {
  now_ = Clock::time();
  if (now_ < lastSweep_) lastSweep_ = now_;  // another game's clock (tests): start counting again
  if (now_ - lastSweep_ < 1.0) return;
  lastSweep_ = now_;
  for (auto it = images_.begin(); it != images_.end();) {
    if (now_ - it->second.lastUsed > kImageSeconds) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [path, a] : assets_) {
    std::erase_if(a.rasters, [this](auto& entry) {
      const Asset::Made& made = entry.second;
      if (!made.texture || now_ - made.lastUsed <= kRasterSeconds) return false;
      SDL_DestroyTexture(made.texture);
      return true;
    });
  }
}

}  // namespace pulp
