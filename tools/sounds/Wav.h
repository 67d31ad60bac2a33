// 16-bit PCM mono WAV files: the one format the game's sounds ship in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Synth.h"

namespace sounds {

/// What a WAV file holds, as read back from disk.
struct WavData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};

/// Writes `samples` (in [-1, 1], clamped) as 16-bit mono at kSampleRate; false (with `error` set) on failure.
bool writeWav(const std::filesystem::path& file, const Samples& samples, std::string& error);

/// Reads a PCM WAV file (RIFF, "fmt " and "data" chunks); false (with `error` set) when malformed.
bool readWav(const std::filesystem::path& file, WavData& out, std::string& error);

}  // namespace sounds
