/*
 * Turns pointer and key events into a per-frame state that game code can poll. BeginFrame comes
 * first and ages what the last frame showed; the events fed after it change the pointers and key
 * flags, and the getters then read them. Each pointer stays listed until its end has been visible
 * for one frame, which is why a quick tap spans two frames. Everything sits in one static State
 * without locking, so feeding and reading belong on the same thread.
 */
#include "engine/input/Input.h"

#include <array>
#include <climits>

namespace engine {
namespace {
// Marks a pointer that stays listed to show its end but no longer answers to its source in Find.
constexpr int64_t kReleased = INT64_MIN;  // a pointer whose source has let go of it

// One touch with the device source that drives it. The pending flags delay an end or cancel so
// that game code sees Began first.
struct Pointer {
    int64_t source;
    Touch touch;
    bool endPending = false;  // came up in the frame it went down: it ends next frame
    bool cancelPending = false;
};

struct State {
    std::vector<Pointer> pointers;
    std::vector<Touch> touches;  // the frame's view of pointers
    bool touchesDirty = true;
    std::array<bool, size_t(KeyCode::Count)> held{}, down{}, up{};
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vector2 mouse{0.f};
    Vector3 acceleration{0.f};
};
State& S() {
    static State s;
    return s;
}

Pointer* Find(int64_t source) {
    for (auto& p : S().pointers)
        if (p.source == source) return &p;
    return nullptr;
}

// Lowest id not in use: with 0 and 2 taken it gives 1. Touches that are ending still hold theirs
// until BeginFrame removes them.
int FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = false;
        for (auto& p : S().pointers) used |= p.touch.fingerId == id;
        if (!used) return id;
    }
}

// The primary button is held while any touch is (a touch that began this frame counts, even if it
// already came up: it shows as held until it ends next frame).
void UpdateButton() {
    auto& s = S();
    bool held = false;
    for (auto& p : s.pointers) held |= p.touch.phase != TouchPhase::Ended && p.touch.phase != TouchPhase::Canceled;
    // The edges are only set here and cleared in BeginFrame, so a press and a release within one
    // frame both stay visible.
    if (held && !s.mouseHeld) s.mouseDown = true;
    if (!held && s.mouseHeld) s.mouseUp = true;
    s.mouseHeld = held;
    s.touchesDirty = true;
}
}  // namespace

void Input::BeginFrame() {
    auto& s = S();
    // Touches that ended during the last frame have been seen, so they go before the pending ends
    // are applied. The other way round, a tap would vanish without showing Ended.
    std::erase_if(s.pointers, [](const Pointer& p) {
        return p.touch.phase == TouchPhase::Ended || p.touch.phase == TouchPhase::Canceled;
    });
    for (auto& p : s.pointers) {
        p.touch.deltaPosition = Vector2(0.f);
        if (p.cancelPending)
            p.touch.phase = TouchPhase::Canceled;
        else if (p.endPending)
            p.touch.phase = TouchPhase::Ended;
        else
            p.touch.phase = TouchPhase::Stationary;
    }
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown = s.mouseUp = false;
    // Must follow the clearing above: a tap that ends now raises mouseUp for this new frame.
    UpdateButton();
}

void Input::PointerDown(int64_t source, Vector2 screen) {
    auto& s = S();
    // PointerUp frees the source but leaves the old touch listed, so the new touch gets a
    // different finger id.
    if (Find(source)) PointerUp(source, screen);  // a lost release: the old touch ends first
    s.pointers.push_back(Pointer{source, Touch{FreeFingerId(), screen, Vector2(0.f), TouchPhase::Began}});
    if (source == kMousePointer) s.mouse = screen;
    UpdateButton();
}

void Input::PointerMove(int64_t source, Vector2 screen) {
    auto& s = S();
    // The mouse position follows even with no button down, when there is no pointer to move.
    if (source == kMousePointer) s.mouse = screen;
    Pointer* p = Find(source);
    if (!p || p->endPending || p->touch.phase == TouchPhase::Ended || p->touch.phase == TouchPhase::Canceled) return;
    // Several moves in one frame add up: from x 0 to 3 to 5 leaves a delta of 5.
    p->touch.deltaPosition += screen - p->touch.position;
    p->touch.position = screen;
    if (p->touch.phase != TouchPhase::Began && p->touch.deltaPosition != Vector2(0.f)) p->touch.phase = TouchPhase::Moved;
    s.touchesDirty = true;
}

void Input::PointerUp(int64_t source, Vector2 screen) {
    auto& s = S();
    Pointer* p = Find(source);
    if (!p) return;
    if (source == kMousePointer) s.mouse = screen;
    p->touch.deltaPosition += screen - p->touch.position;
    p->touch.position = screen;
    // A touch that began this frame shows its beginning first.
    if (p->touch.phase == TouchPhase::Began)
        p->endPending = true;
    else
        p->touch.phase = TouchPhase::Ended;
    // Find returns the first match, so the ended touch must give up the source or a new press
    // would be mistaken for it.
    p->source = kReleased;  // the source may go down again at once
    UpdateButton();
}

// Like PointerUp, but the touch keeps its last position and ends as Canceled.
void Input::PointerCancel(int64_t source) {
    Pointer* p = Find(source);
    if (!p) return;
    if (p->touch.phase == TouchPhase::Began)
        p->cancelPending = true;
    else
        p->touch.phase = TouchPhase::Canceled;
    p->source = kReleased;
    UpdateButton();
}

void Input::KeyDown(KeyCode k) {
    auto& s = S();
    auto i = size_t(k);
    if (i >= s.held.size() || k == KeyCode::None) return;
    if (!s.held[i]) s.down[i] = true;  // key repeat is not a new press
    s.held[i] = true;
}

// A key that was not held raises no release. Down and up within one frame set both edges and leave
// held false.
void Input::KeyUp(KeyCode k) {
    auto& s = S();
    auto i = size_t(k);
    if (i >= s.held.size() || k == KeyCode::None) return;
    if (s.held[i]) s.up[i] = true;
    s.held[i] = false;
}

void Input::MouseMove(Vector2 screen) { PointerMove(kMousePointer, screen); }
void Input::SetAcceleration(const Vector3& g) { S().acceleration = g; }

void Input::CancelAll() {
    auto& s = S();
    std::vector<int64_t> sources;
    // Pointers already released are left out, as they end by themselves.
    for (auto& p : s.pointers)
        if (p.source != kReleased) sources.push_back(p.source);
    for (int64_t src : sources) PointerCancel(src);
    for (size_t i = 0; i < s.held.size(); ++i)
        if (s.held[i]) KeyUp(KeyCode(i));
}

void Input::Reset() {
    auto& s = S();
    s = State{};
}

int Input::touchCount() { return int(touches().size()); }

// Rebuilds the list only after a change. The returned reference is to shared storage that a later
// call may refill, so copy what must outlast the frame.
const std::vector<Touch>& Input::touches() {
    auto& s = S();
    if (s.touchesDirty) {
        s.touches.clear();
        for (auto& p : s.pointers) s.touches.push_back(p.touch);
        s.touchesDirty = false;
    }
    return s.touches;
}

// A bad index gives a default Touch, finger 0 in phase Began, so check touchCount first.
Touch Input::GetTouch(int index) {
    auto& t = touches();
    return index >= 0 && size_t(index) < t.size() ? t[size_t(index)] : Touch{};
}

bool Input::GetKey(KeyCode k) { return size_t(k) < S().held.size() && S().held[size_t(k)]; }
bool Input::GetKeyDown(KeyCode k) { return size_t(k) < S().down.size() && S().down[size_t(k)]; }
bool Input::GetKeyUp(KeyCode k) { return size_t(k) < S().up.size() && S().up[size_t(k)]; }
// Only button 0 exists here; other buttons read as false.
bool Input::GetMouseButton(int button) { return button == 0 && S().mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }
Vector2 Input::mousePosition() { return S().mouse; }
Vector3 Input::acceleration() { return S().acceleration; }

}  // namespace engine
