/*
 * Turns an SDL surface into tightly packed RGBA bytes, first row first, and takes ownership of the
 * surface.
 */
#include "engine/internal/SurfacePixels.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

bool TakeSurfacePixels(SDL_Surface* surface, int& w, int& h, std::vector<uint8_t>& out) {
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed even when the conversion failed, so the caller must not touch it again.
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    w = rgba->w;
    h = rgba->h;
    out.resize(size_t(w) * size_t(h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        // Pitch can exceed w * 4.
        auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(w) * 4, out.begin() + ptrdiff_t(size_t(y) * size_t(w) * 4));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine
