#pragma once
#include <string>

namespace pulp {

/// Plays sound clips. The front-end has an SDL_mixer back end; headless runs use SilentAudio.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` (a file under assets/sounds) and returns its channel, or -1 when it cannot play.
  virtual int play(const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(int channel) = 0;
  virtual bool playing(int channel) const = 0;
  virtual void setVolume(int channel, float volume) = 0;
  /// The listener: off mutes every channel without stopping them.
  virtual void setListenerEnabled(bool enabled) = 0;
};

}  // namespace pulp
