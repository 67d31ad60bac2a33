#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/ObjectStore.h"
#include "game/AutoPlayer.h"
#include "game/GameSetup.h"
#include "platform/Log.h"
#include "support/SceneFixture.h"

namespace pulp::test {
namespace {

void mix(std::uint64_t& h, std::uint64_t v) {
  h = (h ^ v) * 0x100000001b3ULL;
}

// Every active object's name, placement and scale, folded into one number.
void fold(std::uint64_t& h, SceneObject o) {
  if (!o.activeInHierarchy()) return;
  for (char c : o.name()) mix(h, static_cast<unsigned char>(c));
  const Vec3 p = o.worldPosition();
  const Vec2 s = o.worldScale();
  for (float f : {p.x, p.y, p.z, o.worldRotation(), s.x, s.y}) mix(h, std::bit_cast<std::uint32_t>(f));
  for (int i = 0; i < o.childCount(); ++i) fold(h, o.child(i));
}

// The game from a fresh install, played by the bot for `frames` frames: one fold of the whole scene a frame.
std::vector<std::uint64_t> playTrace(std::uint64_t seed, int frames) {
  TempDir data;
  GameOptions options;
  options.dataDir = data.path();
  options.seed = seed;
  options.headless = true;
  options.fast = true;
  GameSetup setup(options);
  EXPECT_TRUE(setup.start());
  AutoPlayer bot(setup.engine(), &setup.ads());
  bot.report = [](const std::string&) {};
  std::vector<std::uint64_t> trace;
  const ObjectStore& store = ObjectStore::instance();
  for (int f = 0; f < frames && bot.beforeFrame(); ++f) {
    setup.engine().step();
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::uint32_t root : store.roots()) fold(h, store.handleOf(root));
    trace.push_back(h);
  }
  return trace;
}

// A replay is the same game: the same seed gives the same scene in every frame (consent, menu, the first
// level with its falling pieces, the blend), and another seed another game.
TEST(Replay, TheSameSeedGivesTheSameGameFrameForFrame) {
  Log::setEcho(false);
  constexpr int kFrames = 60 * 30;
  const std::vector<std::uint64_t> first = playTrace(5, kFrames);
  const std::vector<std::uint64_t> again = playTrace(5, kFrames);
  const std::vector<std::uint64_t> other = playTrace(6, kFrames);
  Log::setEcho(true);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], again[f]) << "frame " << f;
  EXPECT_NE(first, other);
}

}  // namespace
}  // namespace pulp::test
