#pragma once
// The on-screen keyboard, served on a desktop by typing: opening it starts SDL text input, typed
// text goes into it, Backspace deletes a character, Return finishes it (done) and Escape cancels it.
// While it is open those keys and letters do not reach the game as key presses.
#include "engine/input/Input.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class TouchScreenKeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress };

class TouchScreenKeyboard : public std::enable_shared_from_this<TouchScreenKeyboard> {
public:
    // Opens a keyboard (closing one that is open) and returns it.
    static std::shared_ptr<TouchScreenKeyboard> Open(std::string text,
                                                     TouchScreenKeyboardType type = TouchScreenKeyboardType::Default,
                                                     bool autocorrection = true, bool multiline = false, bool secure = false,
                                                     bool alert = false, std::string placeholder = {});
    // The keyboard taking typed text, or nullptr.
    static TouchScreenKeyboard* Current();
    static bool visible() { return Current() != nullptr; }

    const std::string& text() const { return m_text; }
    void SetText(std::string t) { m_text = std::move(t); }
    bool done() const { return m_done; }
    bool wasCanceled() const { return m_canceled; }
    bool active() const { return Current() == this; }
    // False closes the keyboard without finishing it; true brings it back.
    void SetActive(bool on);
    TouchScreenKeyboardType type() const { return m_type; }
    bool multiline() const { return m_multiline; }
    bool secure() const { return m_secure; }
    const std::string& placeholder() const { return m_placeholder; }

    // ---- the front end ----
    static void FeedText(std::string_view utf8);
    // True when the open keyboard takes the key (it then does not reach the game).
    static bool FeedKey(KeyCode k);

private:
    std::string m_text, m_placeholder;
    TouchScreenKeyboardType m_type = TouchScreenKeyboardType::Default;
    bool m_multiline = false, m_secure = false;
    bool m_done = false, m_canceled = false;
};

}  // namespace engine
