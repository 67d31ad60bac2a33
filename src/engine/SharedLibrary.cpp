/*
 * Loads shared libraries and looks up their functions through SDL.
 */
#include "engine/SharedLibrary.h"

#include <SDL.h>

namespace pulp {

void* openSharedLibrary(std::initializer_list<const char*> names, const char* what, std::string& why) {
  for (const char* name : names) {
    if (void* library = SDL_LoadObject(name)) return library;
  }
  // SDL keeps the latest error, so the reason concerns the last name tried.
  why = std::string(what) + " could not be loaded: " + SDL_GetError();
  return nullptr;
}

void* sharedLibraryFunction(void* library, const char* name) {
  return SDL_LoadFunction(library, name);
}

}  // namespace pulp
