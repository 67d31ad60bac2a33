#include "frontend/MixerLibrary.h"

#include <SDL.h>

#include <type_traits>

namespace pulp {
namespace {

// The names the library goes by: Debian's run-time package, then a plain build (as on Android).
constexpr const char* kNames[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

const MixerLibrary* load(std::string& why) {
  void* handle = nullptr;
  for (const char* name : kNames) {
    if ((handle = SDL_LoadObject(name))) break;
  }
  if (!handle) {
    why = std::string("SDL_mixer could not be loaded: ") + SDL_GetError();
    return nullptr;
  }
  static MixerLibrary lib;
  bool complete = true;
  auto bind = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(handle, name));
    if (!function && complete) {
      why = std::string("SDL_mixer has no ") + name;
      complete = false;
    }
  };
  bind(lib.OpenAudio, "Mix_OpenAudio");
  bind(lib.CloseAudio, "Mix_CloseAudio");
  bind(lib.AllocateChannels, "Mix_AllocateChannels");
  bind(lib.LoadWAV_RW, "Mix_LoadWAV_RW");
  bind(lib.FreeChunk, "Mix_FreeChunk");
  bind(lib.PlayChannelTimed, "Mix_PlayChannelTimed");
  bind(lib.HaltChannel, "Mix_HaltChannel");
  bind(lib.Playing, "Mix_Playing");
  bind(lib.Volume, "Mix_Volume");
  return complete ? &lib : nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::get(std::string& why) {
  static std::string failure;
  static const MixerLibrary* const loaded = load(failure);
  if (!loaded) why = failure;
  return loaded;
}

}  // namespace pulp
