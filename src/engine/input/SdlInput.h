#pragma once
// SDL events into the input layer: the mouse as one touch, touch fingers as touches, keys, typed text.
#include "engine/input/Input.h"

union SDL_Event;

namespace engine {

class SdlInput {
public:
    // `windowW/H` in SDL's window coordinates, `pixelW/H` the drawable size: positions become screen
    // pixels from the bottom left.
    static void Handle(const SDL_Event& e, int windowW, int windowH, int pixelW, int pixelH);
    // KeyCode::None for keys the game does not read.
    static KeyCode KeyFromSdl(int sdlKeycode);
};

}  // namespace engine
