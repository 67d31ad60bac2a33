#pragma once

struct SDL_Renderer;
struct SDL_Texture;

namespace pulp {

/// Sets how a texture is filtered when drawn scaled or turned. A GPU filters for free. On the software
/// renderer a filtered rotation costs about four times a plain one (16 ms against 4 ms for 150 turned
/// sprites), so a texture rasterised at the size it is drawn (`drawnAtOwnSize`: SVG rasters, texts), where
/// filtering only matters while it turns or eases, draws unfiltered there; a bitmap shown at another size
/// than its own (a PNG, a downloaded image) keeps its filtering.
void setTextureScaling(SDL_Renderer* renderer, SDL_Texture* texture, bool drawnAtOwnSize);

}  // namespace pulp
