#pragma once
// An SDL surface's picture as RGBA8 rows, top first.
#include "engine/internal/EngineOnly.h"

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

// Takes the surface (freed here, also on failure); false when there is none or it cannot convert.
bool TakeSurfacePixels(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace engine
