#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/SqlitePreferenceStore.h"
#include "platform/Prefs.h"

namespace {
namespace fs = std::filesystem;

// A fresh store in its own folder, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "pulp-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    store_ = pulp::SqlitePreferenceStore::open(dir_);
  }
  ~BenchStore() {
    store_.reset();
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;
  pulp::SqlitePreferenceStore& store() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<pulp::SqlitePreferenceStore> store_;
};

// The keys the game reads every frame and at scene starts. Target: at least 10 million reads per second.
constexpr std::array<std::string_view, 8> kKeys = {"Coins", "Levels", "SS",     "StrawCollected",
                                                   "Sound", "Music",  "0Straw", "Accepted"};

void BM_PrefsReadIntFromMemory(benchmark::State& state) {
  BenchStore bench;
  for (std::size_t i = 0; i < kKeys.size(); ++i) bench.store().setInt(kKeys[i], static_cast<std::int32_t>(i));
  pulp::Prefs::use(&bench.store());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pulp::Prefs::getInt(kKeys[i++ & 7]));
  }
  pulp::Prefs::use(nullptr);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsReadIntFromMemory);

void BM_PrefsReadSwitchFromMemory(benchmark::State& state) {
  BenchStore bench;
  bench.store().setString("Sound", "ON");
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store().getString("Sound") == "ON");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsReadSwitchFromMemory);

// One committed upsert (WAL, synchronous=FULL): the cost of a coin change. Waits on the disk, so real time.
void BM_PrefsDurableWrite(benchmark::State& state) {
  BenchStore bench;
  std::int32_t coins = 0;
  for (auto _ : state) bench.store().setInt("Coins", ++coins);
  state.SetItemsProcessed(state.iterations());
  state.counters["pending"] = static_cast<double>(bench.store().pendingWrites());
}
BENCHMARK(BM_PrefsDurableWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
