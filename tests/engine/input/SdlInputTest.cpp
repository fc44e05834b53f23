// SDL events into touches, keys and the on-screen keyboard.
#include "engine/render/RenderFixture.h"

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/input/TouchScreenKeyboard.h"

#include <SDL.h>

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// A 640 x 360 window drawn at 1280 x 720 pixels.
constexpr int kWinW = 640, kWinH = 360, kPixW = 1280, kPixH = 720;

// Sends one event with both sizes, so a window coordinate is doubled to get pixels.
void Feed(const SDL_Event& e) { engine::SdlInput::Handle(e, kWinW, kWinH, kPixW, kPixH); }

// Motion and button events use different members of the SDL_Event union, so the type decides which
// one is filled. The which argument names the source device; SDL_TOUCH_MOUSEID marks mouse events
// that SDL makes from touches.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger positions are fractions of the window from 0 to 1, measured from the top left, not window
// units as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// The text is copied into the event's fixed buffer; SDL_strlcpy cuts it to fit and always
// terminates it.
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

// Input and the keyboard are global state, so both are cleared after a test. A keyboard left open
// would swallow the key presses of the next one.
class InputTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        if (auto* k = engine::TouchScreenKeyboard::Current()) k->SetActive(false);
        Input::Reset();
        RenderTest::TearDown();
    }
};

// Each row is one frame: the events fed in it, then what the game sees.
struct Step {
    std::vector<SDL_Event> events;
    int touches;
    TouchPhase phase;  // of the first touch, when there is one
    bool held;         // primary button
};

TEST_F(InputTest, TheMouseIsOneTouchThroughItsPhases) {
    // The phase in rows with no touch is a filler and isn't checked. A press and release in one
    // frame are spread over two: Began with the button held, then Ended, and the touch is gone in
    // the third.
    const Step steps[] = {
        {{Mouse(SDL_MOUSEBUTTONDOWN, 100, 60)}, 1, TouchPhase::Began, true},
        {{}, 1, TouchPhase::Stationary, true},
        {{Mouse(SDL_MOUSEMOTION, 110, 50)}, 1, TouchPhase::Moved, true},
        {{}, 1, TouchPhase::Stationary, true},
        {{Mouse(SDL_MOUSEBUTTONUP, 110, 50)}, 1, TouchPhase::Ended, false},
        {{}, 0, TouchPhase::Began, false},
        // Down and up within one frame: the game still sees it begin, then end.
        {{Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), Mouse(SDL_MOUSEBUTTONUP, 5, 5)}, 1, TouchPhase::Began, true},
        {{}, 1, TouchPhase::Ended, false},
        {{}, 0, TouchPhase::Began, false},
    };
    int frame = 0;
    for (auto& s : steps) {
        // BeginFrame comes before the events, since it closes the previous frame: an untouched
        // finger turns Stationary and an ended one disappears.
        Input::BeginFrame();
        for (auto& e : s.events) Feed(e);
        ++frame;
        // A wrong count stops the test here, before GetTouch(0) asks for a touch that may not
        // exist.
        ASSERT_EQ(Input::touchCount(), s.touches) << "frame " << frame;
        if (s.touches) {
            EXPECT_EQ(Input::GetTouch(0).phase, s.phase) << "frame " << frame;
        }
        EXPECT_EQ(Input::GetMouseButton(0), s.held) << "frame " << frame;
    }
}

TEST_F(InputTest, MousePositionsArePixelsFromTheBottomLeft) {
    Input::BeginFrame();
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    engine::Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    // Window point (100, 60) becomes pixel (200, 120) from the top, and 720 - 120 = 600 from the
    // bottom.
    EXPECT_EQ(t.position, Vector2(200, 720 - 120));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Feed(Mouse(SDL_MOUSEMOTION, 110, 50));
    Feed(Mouse(SDL_MOUSEMOTION, 120, 50));
    // Motions within a frame add up. From (100, 60) to (120, 50) is 20 right and 10 up in the
    // window, so (40, 20) in pixels.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(40, 20));
    EXPECT_EQ(Input::mousePosition(), Vector2(240, 620));
    Input::BeginFrame();
    Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 50));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, FingersGetSmallIdsAndTheMouseEventsSdlMakesFromThemAreIgnored) {
    Input::BeginFrame();
    Feed(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    // This is the same spot as the first finger, 160 / 640 and 180 / 360. If it were taken as a
    // mouse press, the finger would count twice.
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 160, 180, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERDOWN, 7, 0.75f, 0.25f));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 360));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // 0.75 * 1280 = 960, and 0.25 from the top leaves 720 - 180 = 540 from the bottom.
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(960, 540));

    Input::BeginFrame();
    Feed(Finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    Feed(Finger(SDL_FINGERMOTION, 7, 0.8f, 0.25f));
    // A lifted finger keeps its place in the list for the frame in which it ends, so the indices
    // don't shift until the next BeginFrame.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetMouseButton(0));  // a finger is still down

    // The freed id goes to the next new finger.
    Input::BeginFrame();
    Feed(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    ASSERT_EQ(Input::touchCount(), 2);
    // Index and id now differ: the remaining finger has moved to index 0 but keeps id 1. Code that
    // follows a finger over several frames has to go by fingerId.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, LosingFocusCancelsTouchesAndLetsGoOfKeys) {
    Input::BeginFrame();
    Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    Feed(Key(SDL_KEYDOWN, SDLK_UP));
    Input::BeginFrame();
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Feed(lost);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // No key-up event was fed. The loss of focus itself releases the key and reports the release
    // for this frame.
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysTheGameReads) {
    // Several SDL keys can share one game key, as Escape and the back button do, while a key the
    // game has no use for maps to None.
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Return},
                 {SDLK_UP, KeyCode::UpArrow},    {SDLK_PAUSE, KeyCode::Pause},     {SDLK_o, KeyCode::O},
                 {SDLK_t, KeyCode::T},           {SDLK_F5, KeyCode::None}};
    for (auto& c : cases) EXPECT_EQ(engine::SdlInput::KeyFromSdl(c.sdl), c.key) << c.sdl;

    Input::BeginFrame();
    Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::BeginFrame();
    Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // held down: a repeat is not a new press
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Feed(Key(SDL_KEYUP, SDLK_ESCAPE));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    SDL_Event joy{};
    joy.type = SDL_JOYBUTTONDOWN;
    joy.jbutton.button = 0;
    Feed(joy);
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
}

TEST_F(InputTest, TheOnScreenKeyboardTakesTypedTextAndItsKeys) {
    auto k = engine::TouchScreenKeyboard::Open("AB", engine::TouchScreenKeyboardType::URL, false);
    EXPECT_TRUE(engine::TouchScreenKeyboard::visible());
    Input::BeginFrame();
    Feed(Text("c"));
    Feed(Text("雪"));
    // Typed characters come from text events alone. The key-down for the same letter adds nothing
    // to the text, but is still kept from the game.
    Feed(Key(SDL_KEYDOWN, SDLK_c));
    EXPECT_EQ(k->text(), "ABc雪");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));  // typed, not a key press for the game
    Feed(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(k->text(), "ABc");  // the whole character went
    // Return confirms the text and closes the keyboard, so done() is set without wasCanceled(),
    // and the press is kept from the game.
    Feed(Key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_TRUE(k->done());
    EXPECT_FALSE(k->wasCanceled());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(k->active());

    // Closed: keys reach the game again; brought back, Escape cancels it.
    Feed(Key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    // Reopening the same keyboard clears its done state. Escape then sets done() as well as
    // wasCanceled(), so callers have to check the second to tell the two endings apart.
    k->SetActive(true);
    EXPECT_FALSE(k->done());
    Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(k->done());
    EXPECT_TRUE(k->wasCanceled());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(engine::TouchScreenKeyboard::Current(), nullptr);
}

}  // namespace
