#include "app/AspectRatio.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/Log.h"

namespace pulp {
namespace {

// The canvas's own shape, given back for a size the search cannot use.
constexpr Vec2 kCanvasRatio{9, 16};

// Shortest text that reads back as the same float ("9", "0.5625", "16.000002").
std::string floatText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

struct Search {
  Vec2 result;
  float lastProduct = 0;
  std::int32_t iterations = 0;
};

// f = x / y in float; for i = 1, 2, ...: p = f * i in float, r = p rounded to two decimals in double, k = p
// rounded to a whole number (both with halves to even, the default rounding mode). The first i with r == k
// wins. A k of 0 is no ratio at all (a screen over 200 times taller than wide would give the camera an
// aspect of 0), so the search goes on to the first positive k.
Search search(float x, float y, const std::string& sizeText) {
  Search s;
  if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) {
    Log::error("GetAspectRatio: screen size " + sizeText + " is not positive; using 9:16");
    s.result = kCanvasRatio;
    return s;
  }
  const float f = x / y;
  for (std::int32_t i = 1; i <= AspectRatio::kMaxIterations; ++i) {
    const float p = f * static_cast<float>(i);
    const double r = std::nearbyint(static_cast<double>(p) * 100.0) / 100.0;
    const float k = std::nearbyint(p);
    s.lastProduct = p;
    s.iterations = i;
    if (r == static_cast<double>(k) && k >= 1) {
      s.result = {static_cast<float>(r), static_cast<float>(i)};
      return s;
    }
  }
  Log::error("GetAspectRatio: screen size " + sizeText + " does not snap below " +
             std::to_string(AspectRatio::kMaxIterations) + "; using it as it is");
  s.result = {x, y};
  return s;
}

Vec2 finish(const Search& s, bool debug, const std::string& xText, const std::string& yText) {
  if (debug && s.iterations > 0) {
    Log::line("Aspect ratio is " + floatText(s.lastProduct) + ":" + std::to_string(s.iterations) +
              " (Resolution: " + xText + "x" + yText + ")");
  }
  return s.result;
}

}  // namespace

Vec2 AspectRatio::GetAspectRatio(std::int32_t x, std::int32_t y) {
  return GetAspectRatio(x, y, false);
}

Vec2 AspectRatio::GetAspectRatio(Vec2 xy) {
  return GetAspectRatio(xy, false);
}

Vec2 AspectRatio::GetAspectRatio(std::int32_t x, std::int32_t y, bool debug) {
  const std::string xText = std::to_string(x);
  const std::string yText = std::to_string(y);
  return finish(search(static_cast<float>(x), static_cast<float>(y), xText + "x" + yText), debug, xText,
                yText);
}

Vec2 AspectRatio::GetAspectRatio(Vec2 xy, bool debug) {
  const std::string xText = floatText(xy.x);
  const std::string yText = floatText(xy.y);
  return finish(search(xy.x, xy.y, xText + "x" + yText), debug, xText, yText);
}

}  // namespace pulp
