/*
 * Holds the single keyboard that receives typed text and edits its string as text and keys are fed
 * in. Open or SetActive(true) makes an object current, replacing the one before, and
 * SetActive(false) clears the slot. SDL text input is switched on and off along with it.
 */
#include "engine/input/TouchScreenKeyboard.h"

#include "engine/Utf8.h"

#include <SDL.h>

namespace engine {
namespace {
// The slot shares ownership, so an open keyboard lives on even if its caller drops the pointer.
std::shared_ptr<TouchScreenKeyboard>& Open_() {
    static std::shared_ptr<TouchScreenKeyboard> current;
    return current;
}

void SetTextInput(bool on) {
    // Without a video system (tests, headless) there is no text input to switch.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Drops the last UTF-8 character (one byte of a malformed sequence).
void PopCharacter(std::string& s) {
    // Walks from the front, remembering where the last character starts: in "aé", 3 bytes, that is
    // index 1, leaving "a". An empty string stays empty.
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i += DecodeUtf8(s, i).bytes) last = i;
    s.resize(last);
}
}  // namespace

// The two unnamed flags are ignored. A keyboard that was already open just stops being current;
// its done and canceled flags do not change.
std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::string text, TouchScreenKeyboardType type, bool,
                                                               bool multiline, bool secure, bool, std::string placeholder) {
    auto k = std::make_shared<TouchScreenKeyboard>();
    k->m_text = std::move(text);
    k->m_type = type;
    k->m_multiline = multiline;
    k->m_secure = secure;
    k->m_placeholder = std::move(placeholder);
    Open_() = k;
    SetTextInput(true);
    return k;
}

TouchScreenKeyboard* TouchScreenKeyboard::Current() { return Open_().get(); }

// Reopening clears the result flags but keeps the text. The object must be owned by a shared_ptr
// for shared_from_this to work.
void TouchScreenKeyboard::SetActive(bool on) {
    auto& cur = Open_();
    if (on && cur.get() != this) {
        m_done = m_canceled = false;
        cur = shared_from_this();
        SetTextInput(true);
    } else if (!on && cur.get() == this) {
        cur.reset();
        SetTextInput(false);
    }
}

void TouchScreenKeyboard::FeedText(std::string_view utf8) {
    if (auto* k = Current()) k->m_text.append(utf8);
}

// Returns true when the keyboard takes the key, so the caller keeps it from the game. Without an
// open keyboard it takes none.
bool TouchScreenKeyboard::FeedKey(KeyCode key) {
    TouchScreenKeyboard* k = Current();
    if (!k) return false;
    switch (key) {
        case KeyCode::Backspace:
            PopCharacter(k->m_text);
            return true;
        case KeyCode::Return:
            if (k->m_multiline) {
                k->m_text.push_back('\n');
                return true;
            }
            // The flags are set before SetActive(false), which may drop the last reference and
            // destroy the object.
            k->m_done = true;
            k->SetActive(false);
            return true;
        case KeyCode::Escape:
            // Canceling also counts as done, and the text typed so far stays.
            k->m_done = k->m_canceled = true;
            k->SetActive(false);
            return true;
        default:
            // Letters are typed text while the keyboard is open.
            return key >= KeyCode::A && key <= KeyCode::Z;
    }
}

}  // namespace engine
