/*
 * Plays one clip at a time per component through the current Runtime's audio back end. channel_
 * links the two: play stores the channel it was given, the other methods act on it, and -1 means
 * there is none. Disabling or destroying the component stops its sound.
 */
#include "engine/AudioBackend.h"
#include "engine/ObjectStore.h"
#include "engine/Runtime.h"
#include "platform/Audio.h"

namespace pulp {
namespace {
AudioBackend* backend() {
  Runtime* r = Runtime::current();
  return r ? r->audio : nullptr;
}
}  // namespace

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnEnable", &AudioSource::playOnEnable)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  stop();
  // Counts each call that gets past the active check, even when there is no back end or no clip to
  // play.
  ++playCount_;
  if (AudioBackend* b = backend(); b && !clip.empty()) channel_ = b->play(clip, volume, loop);
}

void AudioSource::stop() {
  if (channel_ >= 0) {
    if (AudioBackend* b = backend()) b->stop(channel_);
  }
  channel_ = -1;
}

bool AudioSource::isPlaying() const {
  AudioBackend* b = backend();
  return channel_ >= 0 && b && b->playing(channel_);
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (channel_ >= 0) {
    if (AudioBackend* b = backend()) b->setVolume(channel_, v);
  }
}

void AudioSource::onEnable() {
  if (playOnEnable) play();
}
void AudioSource::onDisable() {
  stop();
}
void AudioSource::onDestroy() {
  stop();
}

// Walks the tree with an explicit stack. An inactive object is skipped with everything below it,
// while a disabled source on an active object is still changed. setVolume overwrites the `volume`
// field, so later plays use the new value too.
void setVolumeOfAllAudioSources(float volume) {
  ObjectStore& store = ObjectStore::instance();
  std::vector<SceneObject> stack;
  for (auto r : store.roots()) stack.push_back(store.handleOf(r));
  while (!stack.empty()) {
    SceneObject o = stack.back();
    stack.pop_back();
    if (!o.activeInHierarchy()) continue;
    for (Component* c : o.components()) {
      if (auto* a = dynamic_cast<AudioSource*>(c)) a->setVolume(volume);
    }
    for (int i = 0; i < o.childCount(); ++i) stack.push_back(o.child(i));
  }
}

}  // namespace pulp
