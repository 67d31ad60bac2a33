/*
 * Starts SDL's video subsystem while a scoped environment override is in force.
 */
#include "frontend/VideoStart.h"

#include <SDL.h>

#include "engine/ScopedEnv.h"

namespace pulp {

bool startVideoSubsystem() {
  const ScopedEnv noComposeTable("XCOMPOSEFILE", "/dev/null");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace pulp
