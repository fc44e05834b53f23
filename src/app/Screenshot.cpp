/*
 * Draws one frame into a temporary software renderer, reads its pixels back and can save them as a
 * PNG. CaptureFrame swaps the device in the shared Graphics for that one frame, and
 * WriteScreenshot wraps the pixels it returns for SDL_image.
 */
#include "app/FrontEnd.h"

#include "engine/render/Graphics.h"
#include "engine/render/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace app {

bool CaptureFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    auto& graphics = engine::Graphics::Get();
    // The picture the game sees: the headless screen's size.
    const int w = graphics.ScreenWidth(), h = graphics.ScreenHeight();
    auto device = engine::SdlRenderDevice::CreateSoftware(w, h);
    if (!device) return false;
    graphics.SetDevice(std::move(device));
    graphics.RenderFrame();
    graphics.device().Present();
    const bool ok = graphics.device().ReadPixels(rgba, width, height);
    // The null device goes in after a failed read too, which is why the result is kept in ok
    // first.
    graphics.SetDevice(std::make_unique<engine::NullDevice>(w, h));
    return ok;
}

bool WriteScreenshot(const std::string& file) {
    std::vector<uint8_t> pixels;
    int pw = 0, ph = 0;
    bool ok = CaptureFrame(pixels, pw, ph);
    if (ok) {
        // The surface borrows the vector's memory, so pixels must outlive it; a row is pw * 4
        // bytes.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), pw, ph, 32, pw * 4, SDL_PIXELFORMAT_RGBA32);
        ok = s && IMG_SavePNG(s, file.c_str()) == 0;
        if (!ok) std::fprintf(stderr, "ski: cannot write %s: %s\n", file.c_str(), SDL_GetError());
        if (s) SDL_FreeSurface(s);
    }
    return ok;
}

}  // namespace app
