/*
 * Turns sprites into SDL textures and keeps them for later frames. texture() sends a sprite to one
 * of three paths: downloaded pixels are uploaded once per identity, bitmap files once per path,
 * and SVG text is rasterised once per pixel size. prepare() fills in the SVG sizes ahead of
 * drawing: worker threads make surfaces in bands of rows, and the calling thread joins them before
 * it touches the renderer or the maps. Entries are stamped with the frame's game time, which
 * endFrame() advances and compares against to drop what has gone unused.
 */
#include "frontend/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <span>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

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

// Width goes in the high half and height in the low, so 64 x 32 and 32 x 64 get different keys.
// The unsigned cast keeps a height from sign-extending into the width's bits.
std::uint64_t rasterKey(int width, int height) {
  return static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
}

// Rasterises the band's rows of the SVG text drawn at width x height, in the pixel format given. Safe on any
// thread: it touches nothing but its arguments (SDL keeps its error text per thread).
void rasteriseSvg(const std::string& svgText, int width, int height, Uint32 format, RasterBand& band) {
  const auto text = svgRows(svgText, width, height, band.firstRow, band.rows);
  if (!text) {
    band.error = "its size cannot be set";
    return;
  }
  // The stream reads straight from `text` without copying it, so that string has to live until the
  // load is over.
  SDL_Surface* made =
      loadAndClose(IMG_LoadSVG_RW, SDL_RWFromConstMem(text->data(), static_cast<int>(text->size())));
  if (!made) {
    band.error = IMG_GetError();
    return;
  }
  // Every band must end up in the one format, because uploadBands() copies its bytes into the
  // texture without converting them.
  if (made->format->format == format) {
    band.surface = made;
    return;
  }
  band.surface = SDL_ConvertSurfaceFormat(made, format, 0);
  if (!band.surface) band.error = SDL_GetError();
  SDL_FreeSurface(made);
}

// The format the renderer keeps pictures with alpha in (the one SDL would pick to upload them).
Uint32 alphaTextureFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
      const Uint32 f = info.texture_formats[i];
      // FourCC formats are skipped because they hold YUV data rather than packed RGBA pixels.
      if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f)) return f;
    }
  }
  return SDL_PIXELFORMAT_ARGB8888;
}
}  // namespace

// lastSweep_ is set from now_, which works because now_ is declared before it in the class.
SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path spriteDir)
    : renderer_(renderer),
      textureFormat_(alphaTextureFormat(renderer)),
      spriteDir_(std::move(spriteDir)),
      now_(Clock::time()),
      lastSweep_(now_) {}

// The renderer must still exist here, since textures are destroyed through it.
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
  return uploaded(t, drawnAtOwnSize);
}

// The last step of both upload paths. Counting here means that uploads_ goes up only for textures
// that were really made.
SDL_Texture* SpriteCache::uploaded(SDL_Texture* texture, bool drawnAtOwnSize) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  setTextureScaling(renderer_, texture, drawnAtOwnSize);
  ++uploads_;
  return texture;
}

SDL_Texture* SpriteCache::uploadBands(std::span<RasterBand> bands, int width, int height,
                                      std::string& error) {
  SDL_Texture* t = nullptr;
  // One missing band fails the whole picture, so no texture with a gap in it is ever returned. The
  // first failed band supplies the error text.
  const auto failed =
      std::find_if(bands.begin(), bands.end(), [](const RasterBand& b) { return !b.surface; });
  if (failed != bands.end()) {
    error = failed->error;
  } else if (!(t = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, width, height))) {
    error = std::string("texture upload failed: ") + SDL_GetError();
  } else {
    for (const RasterBand& b : bands) {
      // The band's rows go to their own place in the texture: a band with firstRow 34 and 35 rows
      // fills rows 34 to 68.
      const SDL_Rect rows{0, b.firstRow, width, b.rows};
      if (SDL_UpdateTexture(t, &rows, b.surface->pixels, b.surface->pitch) != 0) {
        error = std::string("texture upload failed: ") + SDL_GetError();
        // Leaves t null, so the return below reports the failure instead of handing out a
        // destroyed texture.
        SDL_DestroyTexture(std::exchange(t, nullptr));
        break;
      }
    }
  }
  // Runs on success and failure alike, so the bands that did succeed are freed even when another
  // one failed. Surfaces are nulled so that the bands hold no dangling pointer.
  for (RasterBand& b : bands) SDL_FreeSurface(std::exchange(b.surface, nullptr));
  return t ? uploaded(t, true) : nullptr;
}

SpriteCache::Asset& SpriteCache::asset(const std::string& path) {
  auto it = assets_.find(path);
  if (it != assets_.end()) return it->second;
  // The entry is made before the file is read and starts as Unreadable, so every early return
  // below leaves a remembered failure: the file is not opened or logged again. References to map
  // elements stay valid when the map grows, which prepare() relies on when it keeps Asset pointers
  // while adding more assets.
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
  // The ending decides the loader and is case-sensitive; anything other than ".svg" and ".png" is
  // left to IMG_Load to recognise.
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
  // Set only after the upload worked, so a picture that loads but cannot be uploaded counts as
  // unreadable too.
  if (a.bitmap) a.kind = Kind::Bitmap;
  return a;
}

// Makes one size on the calling thread, as a single band covering every row. It shares its keys
// with prepare(), so a size made there is found here and only has its time renewed.
SDL_Texture* SpriteCache::rasterise(const std::string& path, Asset& a, int width, int height) {
  const std::uint64_t key = rasterKey(width, height);
  auto it = a.rasters.find(key);
  if (it != a.rasters.end()) {
    it->second.lastUsed = now_;
    return it->second.texture;
  }
  RasterBand all{0, height};
  rasteriseSvg(a.svgText, width, height, textureFormat_, all);
  std::string error;
  SDL_Texture* texture = uploadBands({&all, 1}, width, height, error);
  if (!texture) Log::error("SVG rasterising failed: " + path + ": " + error);
  // A failure is kept too, so it is logged once and not retried every frame.
  a.rasters[key] = {texture, now_};
  return texture;
}

void SpriteCache::prepare(const std::vector<Raster>& wanted) {
  struct Job {
    const std::string* path;
    Asset* asset;
    int width, height;
    std::vector<RasterBand> bands;
  };
  std::vector<Job> jobs;
  for (const Raster& r : wanted) {
    // Empty entries and downloaded images have no SVG to rasterise; texture() uploads images when
    // they are drawn.
    if (!r.sprite || !*r.sprite || r.sprite->image()) continue;
    Asset& a = asset(r.sprite->assetPath());  // read here: the map is only touched on this thread
    if (a.kind != Kind::Svg) continue;
    // The same clamp as in texture(), or the keys would differ and the raster made here would
    // never be found.
    const int w = std::clamp(r.width, 1, kMaxSide), h = std::clamp(r.height, 1, kMaxSide);
    // A failed size is in the map as well, with a null texture, so it is not attempted again.
    if (a.rasters.count(rasterKey(w, h))) continue;
    // The same picture wanted twice at one size becomes one job; a second would overwrite the
    // first one's texture in the map and leak it.
    const bool listed = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
      return j.asset == &a && j.width == w && j.height == h;
    });
    if (!listed) jobs.push_back({&r.sprite->assetPath(), &a, w, h, {}});
  }
  // With threads to spare, a big picture is cut into bands of about kBandPixels, so that one screen-sized
  // background does not hold up the frame while the other threads wait.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  std::vector<std::pair<const Job*, RasterBand*>> work;
  for (Job& j : jobs) {
    const long pixels = static_cast<long>(j.width) * j.height;
    // Between one band and one per row. 1920 x 1080 is 2073600 pixels, which divided by 65536
    // gives 31 bands; 100 x 100 gives 0, raised to 1.
    const int count = threads > 1 ? static_cast<int>(std::clamp<long>(pixels / kBandPixels, 1, j.height)) : 1;
    for (int b = 0; b < count; ++b) {
      // Each band ends where the next begins, so rounding leaves no gap or overlap. With 1080 rows
      // in 31 bands, the first takes rows 0 to 33 (34 rows) and the second 34 to 68 (35 rows).
      const int first = j.height * b / count;
      j.bands.push_back({first, j.height * (b + 1) / count - first});
    }
    // Pointers are taken only once `jobs` and this job's bands are complete, since growing either
    // vector would move its elements.
    for (RasterBand& b : j.bands) work.emplace_back(&j, &b);
  }
  if (work.size() < 2) return;  // a single one is made when it is drawn, as ever
  std::atomic<std::size_t> next{0};
  auto rasteriseAll = [&work, &next, format = textureFormat_] {
    // The atomic counter gives each index to exactly one thread, so every band has a single writer
    // and needs no lock. The SVG text is only read meanwhile.
    for (std::size_t i; (i = next++) < work.size();) {
      const auto [job, band] = work[i];
      rasteriseSvg(job->asset->svgText, job->width, job->height, format, *band);
    }
  };
  // The calling thread works too, hence one less: 3 bands on 8 threads need 2 helpers.
  const std::size_t helpers = std::min<std::size_t>(work.size(), threads) - 1;
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < helpers; ++t) {
    try {
      pool.emplace_back(rasteriseAll);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: this one does the rest
    }
  }
  rasteriseAll();
  // The surfaces may be read only after every helper has finished. The joins also keep `work`,
  // `next` and `jobs` alive for as long as the helpers use them.
  for (std::thread& t : pool) t.join();
  for (Job& j : jobs) {
    std::string error;
    SDL_Texture* texture = uploadBands(j.bands, j.width, j.height, error);
    if (!texture) Log::error("SVG rasterising failed: " + *j.path + ": " + error);
    // Stored even when null, so texture() finds the failure instead of rasterising again.
    j.asset->rasters[rasterKey(j.width, j.height)] = {texture, now_};
  }
  // Each helper thread got a heap of its own from the C library; hand the pages they freed back at once
  // rather than keep them for threads that are gone.
  if (!pool.empty()) malloc_trim(0);
}

SpriteCache::ImageTexture* SpriteCache::imageTexture(const Sprite& sprite) {
  auto it = images_.find(sprite.identity());
  if (it == images_.end()) {
    const ImageData& pixels = *sprite.image();
    SDL_Texture* texture = nullptr;
    // Each pixel takes four bytes, so 10 x 10 needs at least 400. A shorter buffer would be read
    // past its end during the upload.
    if (pixels.width > 0 && pixels.height > 0 &&
        pixels.rgba.size() >= static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
      // The surface borrows the sprite's pixels; freeing it leaves them alone, and the texture has
      // its own copy by then.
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
    // A null texture is stored too, so a bad image is logged once rather than at every draw, until
    // its entry is dropped for lack of use.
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
      // A request for 5000 x 300 is rasterised at 4096 x 300, and one for 0 at 1. Bitmaps and
      // images ignore the requested size.
      return rasterise(sprite.assetPath(), a, std::clamp(width, 1, kMaxSide),
                       std::clamp(height, 1, kMaxSide));
    case Kind::Unreadable:
      break;
  }
  return nullptr;
}

void SpriteCache::endFrame() {
  // The clock is read once per frame, so everything drawn in the next frame gets the same time
  // stamp.
  now_ = Clock::time();
  if (now_ < lastSweep_) lastSweep_ = now_;  // another game's clock (tests): start counting again
  // The maps are walked at most once per game second, so an entry can outstay its limit by about
  // that long.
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
      // Failed rasters are never dropped, as that would bring back the retry and the log line.
      // Bitmap files are not swept at all; they stay until the cache is destroyed.
      if (!made.texture || now_ - made.lastUsed <= kRasterSeconds) return false;
      SDL_DestroyTexture(made.texture);
      return true;
    });
  }
}

}  // namespace pulp
