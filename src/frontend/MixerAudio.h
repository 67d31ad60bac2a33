#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioBackend.h"

struct Mix_Chunk;

namespace pulp {

struct MixerLibrary;

/// The audio back end on SDL_mixer (loaded when this opens, see MixerLibrary): every clip is loaded once from
/// the sound folder and kept, each play gets a channel of its own, a looping clip (the music) loops
/// sample-exact with no gap, and switching the listener off mutes every channel without stopping it.
class MixerAudio final : public AudioBackend {
 public:
  /// Opens the audio device; when it cannot be opened (no sound card, CI) returns a SilentAudio on the same
  /// folder instead, with one log line.
  static std::unique_ptr<AudioBackend> open(const std::filesystem::path& soundDir);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  /// Channel numbers are ours, never reused, so a stale one cannot stop another clip that took its mixer
  /// channel over.
  int play(const std::string& clip, float volume, bool loop) override;
  void stop(int channel) override;
  bool playing(int channel) const override;
  void setVolume(int channel, float volume) override;
  void setListenerEnabled(bool enabled) override;

  /// Mixer channels allocated now (grows when every one is busy).
  int mixerChannels() const { return static_cast<int>(owners_.size()); }

 private:
  MixerAudio(const MixerLibrary& mix, std::filesystem::path soundDir);
  Mix_Chunk* chunk(const std::string& clip);
  int mixerChannelOf(int channel) const;
  void applyVolume(int mixerChannel);

  const MixerLibrary& mix_;
  std::filesystem::path soundDir_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null for a clip that cannot be read
  std::vector<int> owners_;                             // our channel on each mixer channel, -1 for none
  std::vector<float> volumes_;                          // each mixer channel's own volume, 0..1
  std::map<int, int> mixerChannel_;                     // our channel -> mixer channel, while it owns it
  bool listener_ = true;
  int next_ = 0;
};

}  // namespace pulp
