#pragma once

struct SDL_Renderer;
struct SDL_Texture;

namespace pulp {

/// Sets how a texture is filtered when drawn scaled or turned. Every picture is rasterised at the pixel size
/// it is drawn at, so filtering only matters for turned pictures and eased scales. A GPU filters for free;
/// the software renderer's filtered rotation costs about four times its plain one (16 ms against 4 ms for
/// 150 turned sprites), so there it draws unfiltered.
void setTextureScaling(SDL_Renderer* renderer, SDL_Texture* texture);

}  // namespace pulp
