#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/FontLocator.h"
#include "platform/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace pulp {

/// How a text is set, in output pixels.
struct TextStyle {
  int pixelSize = 28;  ///< font size
  bool bold = false;
  Color color;                ///< glyph colour; its alpha is applied when drawing, not baked in
  Color outline{0, 0, 0, 0};  ///< ring around the glyphs; alpha 0 for none
  int outlinePixels = 0;      ///< ring width
  int wrapPixels = 0;         ///< wrap width; 0 for one line per '\n'-separated paragraph
  int align = 0;              ///< -1 left, 0 centre, 1 right: how lines sit against each other
};

/// A text set in a style, as a texture.
struct RenderedText {
  SDL_Texture* texture = nullptr;
  int width = 0;   ///< pixels, outline included
  int height = 0;  ///< pixels, outline included
};

/// Sets texts with the game's fonts (SDL_ttf) and keeps the results as textures, keyed by text and style, so
/// a label is set again only when its text or look changes. Results not drawn for a second are dropped.
/// Textures belong to the renderer given and live as long as this cache.
class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, std::optional<GameFonts> fonts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The text set in `style`; null texture for an empty text or when no font is available.
  const RenderedText& get(const std::string& text, const TextStyle& style);
  /// Sets the text into a new surface (ARGB8888) without caching it; null on failure. Caller frees it.
  SDL_Surface* renderSurface(const std::string& text, const TextStyle& style);
  /// Called once per drawn frame: results not drawn for `kKeepFrames` frames are let go.
  void endFrame();

  bool hasFonts() const { return fonts_.has_value(); }
  /// How many texts were set so far (cache misses).
  int renders() const { return renders_; }
  static constexpr long kKeepFrames = 60;

  /// Breaks `text` into lines: at every '\n', and between words where a line would grow wider than
  /// `wrapPixels` (0: no wrapping) as `measure` reports widths. A single word wider than the limit keeps a
  /// line of its own.
  template <class Measure>
  static std::vector<std::string> breakLines(const std::string& text, int wrapPixels, Measure measure);

 private:
  struct Key {
    std::string text;
    int pixelSize, outlinePixels, wrapPixels, align;
    bool bold;
    std::uint32_t color, outline;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    RenderedText rendered;
    long lastUsed = 0;
  };
  TTF_Font* font(int pixelSize, bool bold, int outlinePixels);

  SDL_Renderer* renderer_;
  std::optional<GameFonts> fonts_;
  std::map<std::uint64_t, TTF_Font*> openFonts_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  Key probe_;  // reused for look-ups, so a hit allocates nothing once its capacity has grown
  long frame_ = 0;
  int renders_ = 0;
  bool fontFailureLogged_ = false;
};

template <class Measure>
std::vector<std::string> TextCache::breakLines(const std::string& text, int wrapPixels, Measure measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t newline = text.find('\n', start);
    const std::string paragraph =
        text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    if (wrapPixels <= 0) {
      lines.push_back(paragraph);
    } else {
      std::string line;
      std::size_t at = 0;
      while (at <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', at);
        if (space == std::string::npos) space = paragraph.size();
        const std::string word = paragraph.substr(at, space - at);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && measure(candidate) > wrapPixels) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        at = space + 1;
      }
      lines.push_back(line);
    }
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return lines;
}

}  // namespace pulp
