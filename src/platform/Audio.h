#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace pulp {

/// A sound player on a scene object. While disabled it is silent: play() does nothing and disabling stops it.
class AudioSource : public Component {
 public:
  std::string clip;  ///< sound file under assets/sounds ("click.wav")
  float volume = 1;  ///< 0 to 1
  bool loop = false;
  bool playOnEnable = false;

  /// Starts the clip from its beginning (when enabled and active).
  void play();
  void stop();
  bool isPlaying() const;
  /// How many times play() started the clip; tests read it.
  int playCount() const { return playCount_; }
  void setVolume(float v);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void describe(TypeBuilder<AudioSource>& type);

 private:
  int playCount_ = 0;
  int channel_ = -1;
};

/// Sets the volume of every audio source on an active object of the loaded scenes, persistent ones included.
void setVolumeOfAllAudioSources(float volume);

}  // namespace pulp
