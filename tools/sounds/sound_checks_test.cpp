// Checks the generated WAV files as the mixer will get them: format, level, soft edges, a seamless loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MusicLoop.h"
#include "SoundSet.h"
#include "Wav.h"

namespace {

const std::filesystem::path kSounds = std::filesystem::path(PULP_BUILT_ASSET_DIR) / "sounds";
constexpr int kMinusOneDbfs = 29204;  // 32767 * 10^(-1/20)

sounds::WavData load(const std::string& file) {
  sounds::WavData wav;
  std::string error;
  EXPECT_TRUE(sounds::readWav(kSounds / file, wav, error)) << error;
  return wav;
}

int peakOf(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(SoundFiles, EverySoundIsMono16Bit44100WithinItsLengthAndNeverClips) {
  for (const sounds::SoundEntry& entry : sounds::soundSet()) {
    SCOPED_TRACE(entry.file);
    const sounds::WavData wav = load(entry.file);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    const double seconds = static_cast<double>(wav.samples.size()) / 44100.0;
    EXPECT_GE(seconds, entry.minSeconds);
    EXPECT_LE(seconds, entry.maxSeconds);
    const int peak = peakOf(wav.samples);
    EXPECT_LT(peak, kMinusOneDbfs);
    EXPECT_GT(peak, kMinusOneDbfs / 4) << "too quiet to hear over the music";
  }
}

TEST(SoundFiles, EffectsFadeInAndOutSoTheyNeverClick) {
  for (const sounds::SoundEntry& entry : sounds::soundSet()) {
    if (entry.loops) continue;
    SCOPED_TRACE(entry.file);
    const sounds::WavData wav = load(entry.file);
    ASSERT_GT(wav.samples.size(), 100u);
    // The very first and last samples sit at silence, and the first half millisecond stays quiet.
    EXPECT_LE(std::abs(wav.samples.front()), 60);
    EXPECT_LE(std::abs(wav.samples.back()), 60);
    const std::vector<std::int16_t> head(wav.samples.begin(), wav.samples.begin() + 22);
    EXPECT_LT(peakOf(head), 32767 / 8);
  }
}

TEST(SoundFiles, MusicLoopsOnWholeBeatsWithAContinuousSeam) {
  const sounds::WavData wav = load("music.wav");
  ASSERT_FALSE(wav.samples.empty());
  EXPECT_EQ(wav.samples.size() % sounds::kMusicSamplesPerBeat, 0u);
  EXPECT_EQ(wav.samples.size() / sounds::kMusicSamplesPerBeat, static_cast<std::size_t>(sounds::kMusicBeats));
  // The jump from the last sample back to the first must look like any other step inside the music.
  std::vector<int> steps;
  steps.reserve(wav.samples.size());
  for (std::size_t i = 1; i < wav.samples.size(); ++i)
    steps.push_back(std::abs(wav.samples[i] - wav.samples[i - 1]));
  std::sort(steps.begin(), steps.end());
  const int typicalLargeStep = steps[steps.size() * 99 / 100];
  const int seam = std::abs(wav.samples.front() - wav.samples.back());
  EXPECT_LE(seam, typicalLargeStep);
  // No DC offset that would thump when the loop starts.
  double mean = 0;
  for (std::int16_t s : wav.samples) mean += s;
  mean /= static_cast<double>(wav.samples.size());
  EXPECT_LT(std::fabs(mean), 100.0);
}

TEST(SoundSynthesis, RendersTheSameSamplesEveryRun) {
  for (const sounds::SoundEntry& entry : sounds::soundSet()) {
    if (entry.loops) continue;  // the loop is long; its file is checked above
    SCOPED_TRACE(entry.file);
    EXPECT_EQ(entry.render(), entry.render());
  }
}

}  // namespace
