#pragma once
#include <SDL_mixer.h>  // the types and signatures; the library itself is loaded at run time

#include <string>

namespace pulp {

/// SDL_mixer, loaded when sound is first wanted instead of linked: it brings some thirty codec and
/// sound-server libraries with it (about 11 ms of every start), which a silent run (headless, fast, the bot,
/// the tests) never needs.
struct MixerLibrary {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;

  /// The library, loaded by the first call and kept for the process; null when it cannot be loaded, with the
  /// reason in `why`.
  static const MixerLibrary* get(std::string& why);
};

}  // namespace pulp
