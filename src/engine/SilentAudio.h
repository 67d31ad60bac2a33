#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "engine/AudioBackend.h"

namespace pulp {

/// The headless audio back end: plays nothing, but keeps each channel "playing" for its clip's length on the
/// game clock (read from the WAV header), so the game behaves as it would with sound.
class SilentAudio : public AudioBackend {
 public:
  explicit SilentAudio(std::filesystem::path soundDir) : soundDir_(std::move(soundDir)) {}
  int play(const std::string& clip, float volume, bool loop) override;
  void stop(int channel) override;
  bool playing(int channel) const override;
  void setVolume(int, float) override {}
  void setListenerEnabled(bool) override {}

 private:
  double lengthOf(const std::string& clip);
  struct Channel {
    double ends;  // game time; negative for a loop
  };
  std::filesystem::path soundDir_;
  std::map<int, Channel> channels_;
  std::map<std::string, double> lengths_;
  int next_ = 0;
};

}  // namespace pulp
