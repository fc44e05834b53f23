/*
 * Translates one SDL event at a time into Input calls, converting positions to drawable pixels
 * with y pointing up. Key presses are offered to the open TouchScreenKeyboard first and reach
 * Input only if it declines them, while releases go straight to Input. Typed text goes to the
 * keyboard alone.
 */
#include "engine/input/SdlInput.h"

#include "engine/input/TouchScreenKeyboard.h"

#include <SDL.h>

namespace engine {

KeyCode SdlInput::KeyFromSdl(int key) {
    // SDL's letter codes and the KeyCode letters both run in alphabetical order without gaps, so
    // the distance carries over: SDLK_c is 2 past SDLK_a and becomes C.
    if (key >= SDLK_a && key <= SDLK_z) return KeyCode(int(KeyCode::A) + (key - SDLK_a));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        default:
            return KeyCode::None;
    }
}

void SdlInput::Handle(const SDL_Event& e, int windowW, int windowH, int pixelW, int pixelH) {
    // Drawable pixels per window unit, which differs from 1 on high-density screens. A window size
    // of zero gives 1 instead of a division by zero.
    const float sx = windowW > 0 ? float(pixelW) / float(windowW) : 1.f;
    const float sy = windowH > 0 ? float(pixelH) / float(windowH) : 1.f;
    // In an 800x600 window with a 1600x1200 drawable, the mouse at (100, 50) becomes (200, 1100).
    auto mouseAt = [&](int x, int y) { return Vector2(float(x) * sx, float(pixelH) - float(y) * sy); };
    // SDL gives finger positions as fractions of the window, so they scale by the drawable size
    // directly: (0.25, 0.25) on 1600x1200 becomes (400, 900).
    auto fingerAt = [&](float x, float y) { return Vector2(x * float(pixelW), (1.f - y) * float(pixelH)); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; they are taken as touches below.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::PointerDown(Input::kMousePointer, mouseAt(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::PointerUp(Input::kMousePointer, mouseAt(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::MouseMove(mouseAt(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            Input::PointerDown(int64_t(e.tfinger.fingerId), fingerAt(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            Input::PointerMove(int64_t(e.tfinger.fingerId), fingerAt(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            Input::PointerUp(int64_t(e.tfinger.fingerId), fingerAt(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN: {
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            // A letter typed into the keyboard arrives both as a key and as text. FeedKey takes
            // the key, so the game does not react to it, and the text event adds the character.
            if (k != KeyCode::None && !(TouchScreenKeyboard::FeedKey(k))) Input::KeyDown(k);
            break;
        }
        case SDL_KEYUP: {
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            // Not offered to the keyboard: a key held since before it opened must still be let go.
            // For a press the keyboard took, KeyUp finds nothing held and raises no edge.
            if (k != KeyCode::None) Input::KeyUp(k);
            break;
        }
        case SDL_JOYBUTTONDOWN:
            if (e.jbutton.button == 0) Input::KeyDown(KeyCode::JoystickButton0);
            break;
        case SDL_JOYBUTTONUP:
            if (e.jbutton.button == 0) Input::KeyUp(KeyCode::JoystickButton0);
            break;
        case SDL_TEXTINPUT:
            TouchScreenKeyboard::FeedText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            // Releases made while another window has focus may not arrive here, so nothing is left
            // held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::CancelAll();
            break;
        default:
            break;
    }
}

}  // namespace engine
