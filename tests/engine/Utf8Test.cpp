// The one UTF-8 decoder, over well-formed text and every kind of malformed sequence: what each
// byte run decodes to, how many UTF-16 units the text takes, and what the terminal filter built on
// it lets through.
#include "engine/Utf8.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table. Byte strings are split where a hex digit follows an escape, as in "a\x80"
// "b", because a hex escape takes in every hex digit after it.
struct Case {
    const char* name;
    std::string bytes;
    std::u32string codes;  // U+FFFD for each malformed byte
    size_t utf16;
    std::string terminal;  // what the log's terminal filter writes
};

// Walks the text by the byte count the decoder returns, so the loop ends only if a malformed byte
// also counts as at least one. The unit total is reset here and then summed over the characters.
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
    // A bad sequence is not replaced as a whole: E0 80 AF gives three U+FFFD, three units and
    // three escapes, one per byte. U+1F3BF lies above U+FFFF and so takes a surrogate pair, two
    // units. A real U+FFFD decodes to the same code as a malformed byte yet passes the filter
    // unescaped, so the code alone cannot tell the two apart.
    const std::vector<Case> cases = {
        {"ascii", "Ann", U"Ann", 3, "Ann"},
        {"two bytes", "\xC3\xA9", U"\u00E9", 1, "\xC3\xA9"},
        {"three bytes (Chinese)", "\xE9\x9B\xAA", U"\u96EA", 1, "\xE9\x9B\xAA"},
        {"four bytes take two units", "\xF0\x9F\x8E\xBF", U"\U0001F3BF", 2, "\xF0\x9F\x8E\xBF"},
        {"stray continuation byte", "a\x80" "b", U"a\uFFFD" "b", 3, "a\\x80b"},
        {"lead without its continuation", "\xE9\x9B", U"\uFFFD\uFFFD", 2, "\\xE9\\x9B"},
        {"cut by a new character", "\xE9" "a", U"\uFFFD" "a", 2, "\\xE9" "a"},
        {"overlong two bytes", "\xC0\xAF", U"\uFFFD\uFFFD", 2, "\\xC0\\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", 3, "\\xE0\\x80\\xAF"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4, "\\xF0\\x80\\x80\\xAF"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 3, "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4, "\\xF4\\x90\\x80\\x80"},
        {"lead no character starts with", "\xF8\x88", U"\uFFFD\uFFFD", 2, "\\xF8\\x88"},
        {"lead F5 before continuations", "\xF5\x80\x80", U"\uFFFD\uFFFD\uFFFD", 3, "\\xF5\\x80\\x80"},
        {"lead FF", "\xFF" "a", U"\uFFFD" "a", 2, "\\xFF" "a"},
        {"replacement character itself", "\xEF\xBF\xBD", U"\uFFFD", 1, "\xEF\xBF\xBD"},
        // Well formed, but not for the terminal.
        {"tab and new line pass", "a\tb\n", U"a\tb\n", 4, "a\tb\n"},
        {"escape sequences", "\x1B[2J\x1B]0;x\x07", U"\x1B[2J\x1B]0;x\x07", 10, "\\x1B[2J\\x1B]0;x\\x07"},
        {"carriage return and delete", "\r\x7F", U"\r\x7F", 2, "\\x0D\\x7F"},
        {"C1 control", "\xC2\x9B" "31m", U"\u009B" "31m", 4, "\\xC2\\x9B31m"},
        {"right-to-left override", "a\xE2\x80\xAE" "b", U"a\u202E" "b", 3, "a\\xE2\\x80\\xAEb"},
        {"right-to-left isolate", "\xE2\x81\xA7", U"\u2067", 1, "\\xE2\\x81\\xA7"},
        {"right-to-left mark", "\xE2\x80\x8F", U"\u200F", 1, "\\xE2\\x80\\x8F"},
        {"Arabic letter mark", "\xD8\x9C", U"\u061C", 1, "\\xD8\\x9C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t utf16 = 0;
        // This call also fills utf16, so it has to come before the check of the count.
        EXPECT_EQ(DecodeAll(c.bytes, utf16), c.codes);
        EXPECT_EQ(utf16, c.utf16);
        EXPECT_EQ(engine::Debug::TerminalSafe(c.bytes), c.terminal);
    }
}

TEST(Utf8Test, ReadingPastTheEndIsOneMalformedByte) {
    // Offset 5 lies beyond the one-byte text. The result still reports one byte, which keeps a
    // loop that advances by that count moving.
    const engine::Utf8Char c = engine::DecodeUtf8("a", 5);
    EXPECT_FALSE(c.valid);
    EXPECT_EQ(c.bytes, 1u);
}

}  // namespace
