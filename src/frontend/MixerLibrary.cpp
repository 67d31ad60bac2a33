/*
 * Opens SDL_mixer at run time and fills a table of function pointers from it. The table is handed
 * out only when every function was found, so callers need no null checks on its members.
 */
#include "frontend/MixerLibrary.h"

#include "engine/SharedLibrary.h"

namespace pulp {
namespace {

const MixerLibrary* load(std::string& why) {
  // Debian's run-time package, then a plain build (as on Android).
  void* handle = openSharedLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, "SDL_mixer", why);
  if (!handle) return nullptr;
  static MixerLibrary lib;
  auto bind = [&](auto& function, const char* name) {
    return bindFunction(handle, function, name, "SDL_mixer", why);
  };
  // The chain stops at the first function that fails to bind, leaving the rest null.
  const bool complete = bind(lib.OpenAudio, "Mix_OpenAudio") && bind(lib.CloseAudio, "Mix_CloseAudio") &&
                        bind(lib.AllocateChannels, "Mix_AllocateChannels") &&
                        bind(lib.LoadWAV_RW, "Mix_LoadWAV_RW") && bind(lib.FreeChunk, "Mix_FreeChunk") &&
                        bind(lib.PlayChannelTimed, "Mix_PlayChannelTimed") &&
                        bind(lib.HaltChannel, "Mix_HaltChannel") && bind(lib.Playing, "Mix_Playing") &&
                        bind(lib.Volume, "Mix_Volume");
  return complete ? &lib : nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::get(std::string& why) {
  // The load is attempted once per process; keeping its reason lets every later caller receive it
  // without another attempt.
  static std::string failure;
  static const MixerLibrary* const loaded = load(failure);
  if (!loaded) why = failure;
  return loaded;
}

}  // namespace pulp
