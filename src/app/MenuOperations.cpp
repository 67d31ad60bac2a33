#include "app/MenuOperations.h"

#include <string>

#include "app/StoreLinks.h"
#include "gameplay/PrefKeys.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"

namespace pulp {
namespace {

// The audio player of a switch, searched anew at each use among the active objects.
AudioSource* audioPlayer(std::string_view name) {
  SceneObject player = Scenes::findActive(name);
  AudioSource* source = player.get<AudioSource>();
  if (!source) Log::error("SettingButton: no active audio player \"" + std::string(name) + "\"");
  return source;
}

void showIndicator(SceneObject pressed, bool on) {
  // The indicator that goes on is shown before the other goes off, so the switch is never blank.
  if (on) {
    pressed.child(1).setActive(false);
    pressed.child(0).setActive(true);
  } else {
    pressed.child(1).setActive(true);
    pressed.child(0).setActive(false);
  }
}

}  // namespace

void settingButton(std::string_view prefName) {
  const SceneObject pressed = Ui::selectedControl();
  const bool music = prefName == PrefKeys::Music.name;
  const bool sound = prefName == PrefKeys::Sound.name;
  if (!music && !sound && prefName != PrefKeys::Vibration.name) return;
  const bool wasOn = PrefKeys::isOn(Prefs::getString(prefName));
  const bool on = !wasOn;
  if (pressed) {
    showIndicator(pressed, on);
  } else {
    Log::error("SettingButton(" + std::string(prefName) +
               "): no control is selected; only the setting changes");
  }
  if (music) {
    if (AudioSource* player = audioPlayer("MusicController")) {
      player->setEnabled(on);
      // Music comes back from its beginning; the player is looked up again as it was just enabled.
      if (on) {
        if (AudioSource* again = audioPlayer("MusicController")) again->play();
      }
    }
  } else if (sound) {
    // The click sound is only allowed again; nothing plays now.
    if (AudioSource* player = audioPlayer("SoundController")) player->setEnabled(on);
  }
  Prefs::setString(prefName, on ? PrefKeys::kOn : PrefKeys::kOff);
}

void rateButton(std::int32_t target, std::string_view packageName) {
  // An unknown target opens nothing and says nothing.
  if (auto link = storeLink(target, packageName)) App::openUrl(*link);
}

}  // namespace pulp
