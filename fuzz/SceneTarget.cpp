// Fuzz target: scene data text through the JSON reader and the scene loader, with the engine's own
// components; a scene that builds is brought into the world and played for a few frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "engine/SceneLoader.h"
#include "platform/Log.h"

namespace {

constexpr int kFramesPlayed = 3;

pulp::EngineConfig fuzzConfig() {
  pulp::EngineConfig config;
  // A build list of its own, so the engine never reads the game's; objects come from build() alone.
  config.scenes = {{"fuzz", "fuzz.json"}};
  return config;
}

// The log stays quiet unless PULP_FUZZ_VERBOSE is set (for looking into one input by hand).
bool verboseLog() {
  const bool verbose = std::getenv("PULP_FUZZ_VERBOSE") != nullptr;
  pulp::Log::setEcho(verbose);
  return verbose;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool verbose = verboseLog();
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  pulp::Engine engine(fuzzConfig());
  pulp::ObjectStore& store = pulp::ObjectStore::instance();
  std::string error;
  const auto roots = pulp::SceneLoader::build(doc, "fuzz.json", 1, error);
  if (!roots) {
    if (verbose) pulp::Log::error(error);
    // A refused scene leaves nothing behind and says why in one line.
    PULP_FUZZ_CHECK(store.roots().empty());
    PULP_FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  PULP_FUZZ_CHECK(error.empty());
  for (pulp::SceneObject root : *roots) store.bringIntoWorld(root);
  for (int frame = 0; frame < kFramesPlayed; ++frame) engine.step();
  return 0;
}
