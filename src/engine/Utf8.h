#pragma once
// The game's one UTF-8 decoder: what is drawn, typed, cut and measured is read by the same rule.
#include <cstddef>
#include <string_view>

namespace engine {

struct Utf8Char {
    char32_t code = 0;  // U+FFFD for a malformed byte
    size_t bytes = 1;   // bytes the character takes in the text
    bool valid = false;
};

// The character that starts at byte `at` of `text`. A malformed sequence (a stray continuation byte,
// a lead byte no character starts with, a sequence cut short, an overlong form, a surrogate or a
// value past U+10FFFF) is read one byte at a time, each byte as one invalid U+FFFD.
Utf8Char DecodeUtf8(std::string_view text, size_t at);

// What the character takes in UTF-16: two units past the basic plane, one otherwise (a malformed
// byte counts one).
inline size_t Utf16Units(const Utf8Char& c) { return c.valid && c.code > 0xFFFF ? 2 : 1; }

// The invisible marks that reorder text around them (U+061C, U+200E-200F, U+202A-202E, U+2066-2069):
// a name or a log line holding them can show other text than it is.
inline bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace engine
