// make_sounds: synthesises every sound of the game into 16-bit mono 44100 Hz WAV files.
//
//   make_sounds OUT_DIR
//
// Prints one line per file (length and peak) and exits non-zero if any file could not be written or would
// clip. The output is the same byte for byte on every run: all noise comes from fixed seeds.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SoundSet.h"
#include "Wav.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  int failures = 0;
  for (const sounds::SoundEntry& entry : sounds::soundSet()) {
    sounds::Samples samples = entry.render();
    sounds::normalise(samples, entry.peakDbfs);
    const double peakDb = 20.0 * std::log10(std::max(1e-9f, sounds::peakOf(samples)));
    const double seconds = static_cast<double>(samples.size()) / sounds::kSampleRate;
    std::string error;
    if (!sounds::writeWav(outDir / entry.file, samples, error)) {
      std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
      ++failures;
      continue;
    }
    if (peakDb > -1.0) {
      std::fprintf(stderr, "make_sounds: %s peaks at %.2f dBFS, above -1 dBFS\n", entry.file.c_str(), peakDb);
      ++failures;
    }
    std::printf("make_sounds: %-12s %6.2f s  peak %6.2f dBFS\n", entry.file.c_str(), seconds, peakDb);
  }
  return failures == 0 ? 0 : 1;
}
