// The SDL_mixer back end on SDL's dummy audio driver (a real device without a sound card), and its fall
// back to silent audio when no device opens.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "FrontendTestSupport.h"
#include "engine/SilentAudio.h"
#include "frontend/MixerAudio.h"
#include "platform/Log.h"
#include "support/SceneFixture.h"

namespace pulp {
namespace {

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::writeWav((sounds_.path() / "tone.wav").string(), 0.5);
    Log::setEcho(false);
    Log::setSink([this](std::string_view line, bool isError) {
      if (isError) errors_.emplace_back(line);
    });
  }
  void TearDown() override {
    Log::setSink({});
    Log::setEcho(true);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // The volumes of every mixer channel, 0..128.
  static std::multiset<int> volumes() {
    std::multiset<int> out;
    for (int m = 0; m < Mix_AllocateChannels(-1); ++m) out.insert(Mix_Volume(m, -1));
    return out;
  }
  test::TempDir sounds_;
  std::vector<std::string> errors_;
};

TEST_F(Mixer, EachPlayHasItsOwnChannelThatAStaleNumberCannotStop) {
  auto backend = MixerAudio::open(sounds_.path());
  auto* audio = dynamic_cast<MixerAudio*>(backend.get());
  ASSERT_NE(audio, nullptr) << "the dummy driver opens as a device";
  const int first = audio->play("tone.wav", 1, false);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(audio->playing(first));
  audio->stop(first);
  EXPECT_FALSE(audio->playing(first));
  // The next play takes the freed mixer channel over; the old number must not reach it.
  const int second = audio->play("tone", 1, false);  // the .wav is optional
  ASSERT_GE(second, 0);
  EXPECT_NE(second, first);
  audio->stop(first);
  audio->setVolume(first, 0);
  EXPECT_TRUE(audio->playing(second));
  // More plays at once than the mixer first had channels for: all play, each with its own number.
  std::set<int> ids{second};
  for (int i = 0; i < 40; ++i) {
    const int id = audio->play("tone.wav", 1, true);
    ASSERT_GE(id, 0);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 41u);
  EXPECT_GE(audio->mixerChannels(), 41);
  for (int id : ids) EXPECT_TRUE(audio->playing(id));
}

TEST_F(Mixer, TheListenerMutesEveryChannelAndGivesTheirVolumesBack) {
  auto backend = MixerAudio::open(sounds_.path());
  ASSERT_NE(dynamic_cast<MixerAudio*>(backend.get()), nullptr);
  const int music = backend->play("tone.wav", 0.5f, true);
  const int click = backend->play("tone.wav", 0.25f, false);
  ASSERT_GE(music, 0);
  ASSERT_GE(click, 0);
  EXPECT_EQ(volumes().count(64), 1u);
  EXPECT_EQ(volumes().count(32), 1u);
  backend->setListenerEnabled(false);
  EXPECT_EQ(volumes().count(0), static_cast<std::size_t>(Mix_AllocateChannels(-1)));
  const int whileMuted = backend->play("tone.wav", 1, false);
  EXPECT_TRUE(backend->playing(whileMuted));
  EXPECT_EQ(volumes().count(0), static_cast<std::size_t>(Mix_AllocateChannels(-1)));
  backend->setListenerEnabled(true);
  EXPECT_TRUE(backend->playing(music));
  EXPECT_EQ(volumes().count(64), 1u);
  EXPECT_GE(volumes().count(MIX_MAX_VOLUME), 1u);
  backend->setVolume(music, 1);
  EXPECT_EQ(volumes().count(64), 0u);
}

TEST_F(Mixer, AMissingClipFailsOnceAndNoDeviceMeansSilentAudio) {
  {
    auto backend = MixerAudio::open(sounds_.path());
    EXPECT_EQ(backend->play("missing.wav", 1, false), -1);
    EXPECT_EQ(backend->play("missing.wav", 1, false), -1);
    EXPECT_EQ(errors_.size(), 1u);
  }
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto backend = MixerAudio::open(sounds_.path());
  EXPECT_NE(dynamic_cast<SilentAudio*>(backend.get()), nullptr);
  // Silent audio still keeps a clip "playing" for its length on the game clock.
  const int id = backend->play("tone.wav", 1, false);
  EXPECT_TRUE(backend->playing(id));
}

}  // namespace
}  // namespace pulp
