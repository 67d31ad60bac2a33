/*
 * Chooses nearest filtering for own-size textures on the software renderer and linear otherwise,
 * including when the renderer cannot be queried.
 */
#include "frontend/TextureScaling.h"

#include <SDL.h>

#include <cstring>

namespace pulp {

void setTextureScaling(SDL_Renderer* renderer, SDL_Texture* texture, bool drawnAtOwnSize) {
  SDL_RendererInfo info{};
  const bool software =
      SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
  SDL_SetTextureScaleMode(texture, software && drawnAtOwnSize ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

}  // namespace pulp
