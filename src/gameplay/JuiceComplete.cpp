/*
 * Ends the filling in two steps: Filled stops the motion and the button at once, then a task opens
 * the lid after a pause. A missing object or component skips just its own step, so the rest of the
 * sequence still runs.
 */
#include "gameplay/JuiceComplete.h"

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scenes.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace pulp {
namespace {
// The search covers active objects, so an inactive one is logged as missing too.
SceneObject findOrLog(const char* name) {
  SceneObject o = Scenes::findActive(name);
  if (!o) Log::error(std::string("end of filling: no active object named \"") + name + "\"");
  return o;
}
}  // namespace

void JuiceComplete::describe(TypeBuilder<JuiceComplete>& t) {
  t.field("Lid", &JuiceComplete::Lid)
      .field("Main", &JuiceComplete::Main)
      .op("Filled", &JuiceComplete::Filled)
      .op("PlaySound", &JuiceComplete::PlaySound)
      .op("StopSound", &JuiceComplete::StopSound);
}

void JuiceComplete::Filled() {
  if (SceneObject jug = findOrLog("jug")) {
    if (auto* tween = jug.get<Tween>()) tween->pause();
  }
  if (SceneObject machine = findOrLog("machine")) {
    if (auto* tween = machine.get<Tween>()) tween->pause();
  }
  if (SceneObject button = findOrLog("Blender button")) {
    // Takes back the raycastTarget that GameplayManager::CheckLines switched on when the lines
    // were covered, so the button gets no further taps.
    if (auto* image = button.get<Image>()) image->raycastTarget = false;
  }
  startTask(MoveForward());
}

Task JuiceComplete::MoveForward() {
  co_await waitSeconds(0.4);
  if (auto* lid = Lid ? Lid.get<Animator>() : nullptr) lid->setTrigger("open");
  if (auto* main = Main ? Main.get<Animator>() : nullptr) main->setInteger("Blender", 1);
}

void JuiceComplete::PlaySound() {
  if (Prefs::getString("Sound") != "ON") return;
  if (auto* audio = object().get<AudioSource>()) audio->play();
}

void JuiceComplete::StopSound() {
  // Does not ask for the sound setting, so a sound started earlier stops even after sound is
  // turned off.
  if (auto* audio = object().get<AudioSource>()) audio->setEnabled(false);
}

}  // namespace pulp
