/*
 * Turns strings into textures and keeps them between frames. get() builds a key from text and
 * style, and on a miss has renderSurface() break the text into lines, draw ring and glyphs into
 * one ARGB surface, and uploads that as a texture. Font handles are opened on demand by font() and
 * kept until the destructor. endFrame() advances the frame counter that get() stamps on entries,
 * and uses the stamps to drop stale ones, so it has to run once per drawn frame.
 */
#include "frontend/TextCache.h"
#include "frontend/TextureScaling.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace pulp {
namespace {
// Clamps before scaling, so out-of-range colours saturate instead of wrapping in the 8-bit result;
// 0.5 gives 127.5, which rounds to 128.
Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
// Red sits in the top byte and alpha in the lowest. Without alpha the low byte is fixed at 255, so
// colours that differ only in alpha pack to the same value: red at any alpha is 0xFF0000FF.
std::uint32_t packed(Color c, bool withAlpha) {
  return static_cast<std::uint32_t>(channel(c.r)) << 24 | static_cast<std::uint32_t>(channel(c.g)) << 16 |
         static_cast<std::uint32_t>(channel(c.b)) << 8 | (withAlpha ? channel(c.a) : 255u);
}

// Lays `src` over `dst` at (x, y) with straight-alpha "over" compositing; both ARGB8888. SDL's own blit
// would darken the soft edges of glyphs laid on transparent pixels.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  SDL_LockSurface(dst);
  SDL_LockSurface(src);
  // Clips the source to the destination, in source coordinates: with x = -3 the first three source
  // columns are skipped, and x1 stops where dst ends.
  const int x0 = std::max(0, -x), y0 = std::max(0, -y);
  const int x1 = std::min(src->w, dst->w - x), y1 = std::min(src->h, dst->h - y);
  for (int row = y0; row < y1; ++row) {
    // Rows are stepped in bytes by pitch, since a surface row may be longer than its width times
    // four.
    const auto* s =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + row * src->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (row + y) * dst->pitch) + x;
    for (int col = x0; col < x1; ++col) {
      const Uint32 sp = s[col];
      const Uint32 sa = sp >> 24;
      if (sa == 0) continue;
      const Uint32 dp = d[col];
      const Uint32 da = dp >> 24;
      // An empty destination has no colour worth mixing, so the source pixel is taken whole with
      // its alpha. That is what keeps soft glyph edges from darkening.
      if (sa == 255 || da == 0) {
        d[col] = sp;
        continue;
      }
      // out = s*sa + d*da*(1-sa), over outA = sa + da*(1-sa), all in 0..255 fixed point.
      const Uint32 dw = da * (255 - sa) / 255;
      // sa is at least 1 here, so the division by oa below cannot be by zero. White at alpha 128
      // over opaque black: dw = 127, oa = 255, and each channel becomes 255 * 128 / 255 = 128.
      const Uint32 oa = sa + dw;
      auto mix = [&](int shift) {
        const Uint32 sc = (sp >> shift) & 0xff, dc = (dp >> shift) & 0xff;
        return ((sc * sa + dc * dw) / oa) << shift;
      };
      d[col] = oa << 24 | mix(16) | mix(8) | mix(0);
    }
  }
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(dst);
}

// Takes ownership of `s`: it comes back unchanged when already ARGB8888, otherwise it is freed and
// replaced by the converted copy. Null in gives null out, and a failed conversion also gives null.
SDL_Surface* asArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}
}  // namespace

// Folds in the fields that Key's equality compares, so a field added to Key should be mixed in
// here too. `align + 1` maps -1..1 to 0..2, which fits the two bits left free under wrapPixels.
std::size_t TextCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string>{}(k.text);
  auto mixIn = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mixIn(static_cast<std::size_t>(k.pixelSize) << 8 | static_cast<std::size_t>(k.outlinePixels) << 1 |
        (k.bold ? 1u : 0u));
  mixIn(static_cast<std::size_t>(k.wrapPixels) << 2 | static_cast<std::size_t>(k.align + 1));
  mixIn(static_cast<std::size_t>(k.color) << 32 | k.outline);
  return h;
}

TextCache::TextCache(SDL_Renderer* renderer, std::optional<GameFonts> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
  if (!fonts_) Log::error("no DejaVu Sans font found: texts are not drawn");
  if (TTF_Init() != 0) {
    Log::error(std::string("font library failed to start: ") + TTF_GetError());
    // Dropping the fonts makes hasFonts() false and sends get() and font() down their early
    // returns, so no font call follows a failed start.
    fonts_.reset();
  }
}

// The renderer must still exist at this point, because the textures belong to it. Fonts are closed
// before TTF_Quit() shuts the library down.
TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) {
    if (entry.rendered.texture) SDL_DestroyTexture(entry.rendered.texture);
  }
  for (auto& [key, f] : openFonts_) {
    if (f) TTF_CloseFont(f);
  }
  if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize, bool bold, int outlinePixels) {
  if (!fonts_) return nullptr;
  // Size goes in the high 32 bits, ring width from bit 1, bold in bit 0: 28 px bold with a ring of
  // 2 gives 28 << 32 | 5. The outline is a setting of the font handle, so each ring width gets a
  // handle of its own.
  const std::uint64_t key = static_cast<std::uint64_t>(pixelSize) << 32 |
                            static_cast<std::uint64_t>(outlinePixels) << 1 | (bold ? 1u : 0u);
  auto it = openFonts_.find(key);
  if (it != openFonts_.end()) return it->second;
  const auto& file = bold ? fonts_->bold : fonts_->regular;
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) {
    if (!fontFailureLogged_) Log::error("font failed to open: " + file.string() + ": " + TTF_GetError());
    fontFailureLogged_ = true;
  } else {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outlinePixels > 0) TTF_SetFontOutline(f, outlinePixels);
  }
  // A failed open is stored as null too, so the file is not tried again for this key.
  openFonts_[key] = f;
  return f;
}

SDL_Surface* TextCache::renderSurface(const std::string& text, const TextStyle& style) {
  if (text.empty()) return nullptr;
  const int size = std::clamp(style.pixelSize, 1, 1024);
  TTF_Font* glyphs = font(size, style.bold, 0);
  if (!glyphs) return nullptr;
  // A transparent or zero-width outline counts as no ring, which also leaves out the extra margin
  // below.
  const int ring = style.outline.a > 0 && style.outlinePixels > 0 ? style.outlinePixels : 0;
  TTF_Font* ringFont = ring > 0 ? font(size, style.bold, ring) : nullptr;

  // Gives 0 for an empty line or a failed measurement; lines of width 0 keep their vertical space
  // but are not drawn.
  auto measure = [glyphs](const std::string& line) {
    int w = 0, h = 0;
    if (line.empty() || TTF_SizeUTF8(glyphs, line.c_str(), &w, &h) != 0) return 0;
    return w;
  };
  const std::vector<std::string> lines = breakLines(text, style.wrapPixels, measure);
  std::vector<int> widths;
  int widest = 0;
  for (const auto& line : lines) {
    widths.push_back(measure(line));
    widest = std::max(widest, widths.back());
  }
  // Text made up of nothing but line breaks ends here, before a surface without width is asked
  // for.
  if (widest == 0) return nullptr;
  const int lineSkip = TTF_FontLineSkip(glyphs);
  const int lineHeight = TTF_FontHeight(glyphs);
  // The last line takes its full height, the earlier ones one skip each. Three lines with skip 33,
  // height 32 and ring 2 need 2 * 33 + 32 + 4 = 102 rows.
  const int height = static_cast<int>(lines.size() - 1) * lineSkip + lineHeight + 2 * ring;
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, widest + 2 * ring, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  // Glyphs are drawn opaque because their alpha is applied at draw time; the ring's alpha is baked
  // into the pixels.
  const SDL_Color glyphColor{channel(style.color.r), channel(style.color.g), channel(style.color.b), 255};
  const SDL_Color ringColor{channel(style.outline.r), channel(style.outline.g), channel(style.outline.b),
                            channel(style.outline.a)};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (widths[i] == 0) continue;
    // With the widest line at 100 and this one at 60, x is 0 for left, 20 for centre and 40 for
    // right.
    const int x = style.align < 0 ? 0 : style.align > 0 ? widest - widths[i] : (widest - widths[i]) / 2;
    const int y = static_cast<int>(i) * lineSkip;
    // The outline font draws each glyph grown by the ring on every side, so its picture is `ring` larger
    // all round and the plain glyphs go `ring` in from its corner.
    if (ringFont) {
      if (SDL_Surface* s = asArgb(TTF_RenderUTF8_Blended(ringFont, lines[i].c_str(), ringColor))) {
        blendOver(out, s, x, y);
        SDL_FreeSurface(s);
      }
    }
    if (SDL_Surface* s = asArgb(TTF_RenderUTF8_Blended(glyphs, lines[i].c_str(), glyphColor))) {
      blendOver(out, s, x + ring, y + ring);
      SDL_FreeSurface(s);
    }
  }
  return out;
}

// The reference points into the cache entry. Later insertions do not move it, but endFrame() may
// erase the entry, so don't hold it across frames.
const RenderedText& TextCache::get(const std::string& text, const TextStyle& style) {
  static const RenderedText none;
  if (text.empty() || !fonts_) return none;
  probe_.text.assign(text);
  probe_.pixelSize = style.pixelSize;
  // An invisible outline is normalised to zero width and colour 0, so styles that differ only
  // there share one entry.
  probe_.outlinePixels = style.outline.a > 0 ? style.outlinePixels : 0;
  probe_.wrapPixels = style.wrapPixels;
  probe_.align = style.align;
  probe_.bold = style.bold;
  // Alpha is left out of the key, so a fading label keeps hitting the same texture.
  probe_.color = packed(style.color, false);
  probe_.outline = probe_.outlinePixels > 0 ? packed(style.outline, true) : 0;
  auto it = entries_.find(probe_);
  if (it == entries_.end()) {
    ++renders_;
    RenderedText rendered;
    if (SDL_Surface* s = renderSurface(text, style)) {
      rendered.texture = SDL_CreateTextureFromSurface(renderer_, s);
      rendered.width = s->w;
      rendered.height = s->h;
      SDL_FreeSurface(s);
      if (rendered.texture) {
        SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        setTextureScaling(renderer_, rendered.texture, true);
      }
    }
    // A failed render is stored as well, with a null texture, and is not tried again while the
    // entry stays in use.
    it = entries_.emplace(probe_, Entry{rendered, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.rendered;
}

void TextCache::endFrame() {
  ++frame_;
  // Sweeps only every 30th frame, so an entry can outlive kKeepFrames: last used at frame 1, it
  // has age 59 at frame 60 and stays, then goes at frame 90.
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.rendered.texture) SDL_DestroyTexture(it->second.rendered.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pulp
