// The one UTF-8 decoder, over well-formed text and every kind of malformed sequence: what each
// byte run decodes to, and how many UTF-16 units the text takes.
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::u32string codes;  // U+FFFD for each malformed byte
    size_t utf16;
};

std::u32string DecodeAll(std::string_view text, size_t& utf16) {
    std::u32string out;
    utf16 = 0;
    for (size_t i = 0; i < text.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(text, i);
        out.push_back(c.code);
        utf16 += engine::Utf16Units(c);
        i += c.bytes;
    }
    return out;
}

TEST(Utf8Test, WellFormedAndMalformedSequences) {
    const std::vector<Case> cases = {
        {"ascii", "Ann", U"Ann", 3},
        {"two bytes", "\xC3\xA9", U"\u00E9", 1},
        {"three bytes (Chinese)", "\xE9\x9B\xAA", U"\u96EA", 1},
        {"four bytes take two units", "\xF0\x9F\x8E\xBF", U"\U0001F3BF", 2},
        {"stray continuation byte", "a\x80" "b", U"a\uFFFD" "b", 3},
        {"lead without its continuation", "\xE9\x9B", U"\uFFFD\uFFFD", 2},
        {"cut by a new character", "\xE9" "a", U"\uFFFD" "a", 2},
        {"overlong two bytes", "\xC0\xAF", U"\uFFFD\uFFFD", 2},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", 3},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"lead no character starts with", "\xF8\x88", U"\uFFFD\uFFFD", 2},
        {"replacement character itself", "\xEF\xBF\xBD", U"\uFFFD", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t utf16 = 0;
        EXPECT_EQ(DecodeAll(c.bytes, utf16), c.codes);
        EXPECT_EQ(utf16, c.utf16);
    }
}

TEST(Utf8Test, ReadingPastTheEndIsOneMalformedByte) {
    const engine::Utf8Char c = engine::DecodeUtf8("a", 5);
    EXPECT_FALSE(c.valid);
    EXPECT_EQ(c.bytes, 1u);
}

}  // namespace
