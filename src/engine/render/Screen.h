#pragma once
// The picture's size in pixels: the window's drawable area, or the headless device's size.
#include "engine/render/Graphics.h"

namespace engine {

class Screen {
public:
    static int width() { return Graphics::Get().ScreenWidth(); }
    static int height() { return Graphics::Get().ScreenHeight(); }
};

}  // namespace engine
