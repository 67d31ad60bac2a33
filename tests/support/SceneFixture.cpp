/*
 * Both fixtures take their folder from one helper when constructed and delete it with its contents
 * when destroyed. Scenes reach the disk as they are added, and a config gets a copy of the list as
 * it stands at that moment.
 */
#include "support/SceneFixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace pulp::test {
namespace {
// The process id keeps test processes running side by side apart, and the counter separates
// folders within one process. Anything left under the same name is deleted first, so the folder
// starts empty.
std::filesystem::path freshDir(const char* prefix) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             (std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

SceneFixture::SceneFixture() : dir_(freshDir("pulp-scenes-")) {}
SceneFixture::~SceneFixture() {
  // With an error code, a failed removal does not throw, which would end the program from a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

SceneFixture& SceneFixture::scene(const std::string& name, const std::string& json) {
  // The file name comes from the count and not from `name`, so a repeated name cannot overwrite an
  // earlier scene.
  auto file = dir_ / ("scene" + std::to_string(scenes_.size()) + ".json");
  std::ofstream(file) << json;
  scenes_.push_back({name, file});
  return *this;
}

EngineConfig SceneFixture::config(std::uint64_t seed) const {
  EngineConfig c;
  c.scenes = scenes_;
  c.seed = seed;
  return c;
}

TempDir::TempDir() : path_(freshDir("pulp-tmp-")) {}
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace pulp::test
