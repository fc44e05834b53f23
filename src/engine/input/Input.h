#pragma once
// Touches with finger ids and phases (the mouse is one more touch), keys, the primary button,
// joystick button 0 and the accelerometer. The front end feeds events between frames; game code
// reads the state during the frame.
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};       // screen pixels from the bottom left
    Vector2 deltaPosition{0.f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : uint16_t {
    None,
    Escape,  // the back key
    Return,
    UpArrow,
    Pause,
    Backspace,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    JoystickButton0,
    Count
};

class Input {
public:
    // ---- what game code reads ----
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Held this frame / went down this frame / came up this frame.
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    // Button 0 is held while the mouse button or any touch is held.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // In units of gravity; zero on a desktop.
    static Vector3 acceleration();

    // ---- what the front end (or a scripted player) feeds ----
    // Starts a frame: ended touches go, moved ones become stationary, the frame's presses clear.
    static void BeginFrame();
    // Pointers are numbered by their source (a device finger id, or kMousePointer); the game sees
    // small finger ids, the lowest free one for each new touch.
    static constexpr int64_t kMousePointer = -1;
    static void PointerDown(int64_t pointer, Vector2 screen);
    static void PointerMove(int64_t pointer, Vector2 screen);
    static void PointerUp(int64_t pointer, Vector2 screen);
    static void PointerCancel(int64_t pointer);
    static void KeyDown(KeyCode k);
    static void KeyUp(KeyCode k);
    static void MouseMove(Vector2 screen);
    static void SetAcceleration(const Vector3& g);
    // Cancels every touch and lets go of every key (the window lost focus).
    static void CancelAll();
    // Forgets everything (tests).
    static void Reset();
};

}  // namespace engine
