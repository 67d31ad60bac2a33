/*
 * Measures how fast `manipulateXMLString` parses about 1 MiB of generated plist text. The text is
 * built once and parsed once untimed; that result decides whether the benchmark runs at all and
 * later supplies the entry count. The timed loop then parses the same string on each iteration, so
 * building the input stays out of the figure.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "promotion/CatalogueParser.h"

namespace {

constexpr std::size_t kCatalogueBytes = std::size_t{1} << 20;
constexpr int kFramesPerGame = 4;

// A preview catalogue of the shape the game downloads, grown with games until it reaches `minBytes`.
std::string makeCatalogue(std::size_t minBytes) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist SYSTEM \"catalogue.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  int games = 0;
  // The size is tested only between whole games, so no game is cut off halfway and the text ends a
  // little above `minBytes`.
  for (; text.size() < minBytes; ++games) {
    const std::string n = std::to_string(games);
    text += "\t<key>Game" + n + "</key>\n\t<string>com.pulp.fruitgame" + n + "</string>\n";
    text +=
        "\t<key>NumberOfImages" + n + "</key>\n\t<integer>" + std::to_string(kFramesPerGame) + "</integer>\n";
    for (int k = 0; k < kFramesPerGame; ++k) {
      const std::string frame = std::to_string(k);
      text += "\t<key>Game" + n + "Image" + frame + "</key>\n\t<string>https://promo.example/previews/game" +
              n + "/frame" + frame + ".png?size=256&amp;v=3</string>\n";
    }
  }
  text +=
      "\t<key>NumberOfGames</key>\n\t<integer>" + std::to_string(games) + "</integer>\n</dict>\n</plist>\n";
  return text;
}

void BM_CatalogueParse1MiB(benchmark::State& state) {
  const std::string text = makeCatalogue(kCatalogueBytes);
  const pulp::CatalogueParseResult check = pulp::manipulateXMLString(text);
  if (!check.map) {
    state.SkipWithError(check.error.c_str());
    return;
  }
  for (auto _ : state) {
    pulp::CatalogueParseResult result = pulp::manipulateXMLString(text);
    benchmark::DoNotOptimize(result);
  }
  // Throughput uses the real text length, not the requested one.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["entries"] = static_cast<double>(check.map->size());
}
BENCHMARK(BM_CatalogueParse1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
