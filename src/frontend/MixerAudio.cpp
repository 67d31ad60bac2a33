/*
 * Plays clips through SDL_mixer, or hands out a silent back end when the library or the device is
 * unavailable. A play loads or reuses the clip's chunk, claims an idle mixer channel and returns a
 * fresh id. Later calls translate that id back to the mixer channel, and an id whose channel was
 * stopped or taken over translates to -1 and is ignored. owners_ and volumes_ are indexed by mixer
 * channel and must stay the same length.
 */
#include "frontend/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/SilentAudio.h"
#include "frontend/MixerLibrary.h"
#include "platform/Log.h"

namespace pulp {
namespace {
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;
}  // namespace

std::unique_ptr<AudioBackend> MixerAudio::open(const std::filesystem::path& soundDir) {
  std::string why;
  const MixerLibrary* mix = MixerLibrary::get(why);
  if (!mix) {
    Log::line("no audio (" + why + "): playing silently");
    return std::make_unique<SilentAudio>(soundDir);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::line(std::string("no audio device (") + SDL_GetError() + "): playing silently");
    return std::make_unique<SilentAudio>(soundDir);
  }
  // A short buffer keeps a press's click within a frame or two of the press.
  if (mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::line(std::string("no audio device (") + SDL_GetError() + "): playing silently");
    // Undoes the successful audio init above, since no MixerAudio will exist to do it in its
    // destructor.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentAudio>(soundDir);
  }
  return std::unique_ptr<AudioBackend>(new MixerAudio(*mix, soundDir));
}

MixerAudio::MixerAudio(const MixerLibrary& mix, std::filesystem::path soundDir)
    : mix_(mix), soundDir_(std::move(soundDir)) {
  // The tables are sized by the count the mixer reports, not by the one requested.
  const int channels = mix_.AllocateChannels(kFirstChannels);
  owners_.assign(static_cast<std::size_t>(channels), -1);
  volumes_.assign(static_cast<std::size_t>(channels), 1.0f);
}

MixerAudio::~MixerAudio() {
  // -1 halts every channel, so no chunk is still being played when it is freed; the chunks in turn
  // go before the device closes.
  mix_.HaltChannel(-1);
  for (auto& [clip, c] : chunks_) {
    if (c) mix_.FreeChunk(c);
  }
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  std::filesystem::path file = soundDir_ / clip;
  std::error_code ec;
  // A clip named without an extension falls back to .wav, so "click" finds click.wav unless a file
  // called just "click" exists.
  if (!std::filesystem::exists(file, ec) && !file.has_extension()) file += ".wav";
  // The final 1 makes the mixer close the file stream itself.
  Mix_Chunk* c = mix_.LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
  if (!c) Log::error("sound unreadable: " + file.string() + ": " + SDL_GetError());
  // A failure is cached as null too, so a missing clip is tried and logged once, not on every
  // play.
  chunks_[clip] = c;
  return c;
}

int MixerAudio::mixerChannelOf(int channel) const {
  auto it = mixerChannel_.find(channel);
  return it == mixerChannel_.end() ? -1 : it->second;
}

void MixerAudio::applyVolume(int m) {
  // Muting leaves volumes_ untouched, so switching the listener back on restores each channel's
  // level; 0.5 becomes 64 of the mixer's 128.
  const float v = listener_ ? volumes_[static_cast<std::size_t>(m)] : 0.0f;
  mix_.Volume(m, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

int MixerAudio::play(const std::string& clip, float volume, bool loop) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return -1;
  // Pick the free mixer channel ourselves, so its volume is right before the first sample plays.
  int free = -1;
  for (std::size_t m = 0; m < owners_.size() && free < 0; ++m) {
    if (!mix_.Playing(static_cast<int>(m))) free = static_cast<int>(m);
  }
  if (free < 0) {
    // With every channel busy the pool doubles, 32 to 64 and so on up to 256; beyond that the new
    // sound is refused with -1.
    if (static_cast<int>(owners_.size()) >= kMostChannels) return -1;
    free = static_cast<int>(owners_.size());
    const int channels = mix_.AllocateChannels(std::min(kMostChannels, free * 2));
    owners_.resize(static_cast<std::size_t>(channels), -1);
    volumes_.resize(static_cast<std::size_t>(channels), 1.0f);
  }
  const auto slot = static_cast<std::size_t>(free);
  // A clip that ends by itself keeps its mapping until its channel is reused here. Without this
  // erase the old id would control the new clip.
  if (owners_[slot] >= 0) mixerChannel_.erase(owners_[slot]);
  volumes_[slot] = std::clamp(volume, 0.0f, 1.0f);
  applyVolume(free);
  // A loop count of -1 repeats forever and 0 plays once; the last -1 sets no time limit.
  if (mix_.PlayChannelTimed(free, c, loop ? -1 : 0, -1) < 0) {
    owners_[slot] = -1;
    Log::error("sound did not start: " + clip + ": " + SDL_GetError());
    return -1;
  }
  const int id = next_++;
  owners_[slot] = id;
  mixerChannel_[id] = free;
  return id;
}

void MixerAudio::stop(int channel) {
  const int m = mixerChannelOf(channel);
  if (m < 0) return;
  mix_.HaltChannel(m);
  owners_[static_cast<std::size_t>(m)] = -1;
  mixerChannel_.erase(channel);
}

bool MixerAudio::playing(int channel) const {
  const int m = mixerChannelOf(channel);
  return m >= 0 && mix_.Playing(m) != 0;
}

void MixerAudio::setVolume(int channel, float volume) {
  const int m = mixerChannelOf(channel);
  if (m < 0) return;
  volumes_[static_cast<std::size_t>(m)] = std::clamp(volume, 0.0f, 1.0f);
  applyVolume(m);
}

void MixerAudio::setListenerEnabled(bool enabled) {
  listener_ = enabled;
  // Covers idle channels as well, which is harmless because play sets the volume again before
  // starting.
  for (std::size_t m = 0; m < owners_.size(); ++m) applyVolume(static_cast<int>(m));
}

}  // namespace pulp
