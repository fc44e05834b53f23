/*
 * Pins down how text is parsed, formatted, measured, cleaned and compared, largely through tables
 * of inputs and expected results that a loop runs through. The expected values are exact except in
 * the round trip through seven digits, which allows a small relative error. The tests share no
 * data, but one of them changes the numeric locale of the whole process and has to put it back.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using platform::Text;

namespace {

// Whitespace around the number and one sign directly before the digits are accepted, and the rest
// must be decimal digits to the end. Leading zeros do not mean octal. 2147483648 is one past the
// largest int and gives no value, where clamping or wrapping would give a wrong one.
TEST(TextParse, Int) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"  12 \t", 12},
        {"\r\n7\n", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1 2", std::nullopt},
        {"12abc", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"1,000", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// Too small and too large are treated differently: 1e-50 becomes 0, while 1e39 gives no value,
// although the word "Infinity" is accepted. "inf" and "0x1p3", which strtof would take, are
// refused.
TEST(TextParse, Float) {
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"0", 0.f},
        {"0.1", 0.1f},
        {"-2.5", -2.5f},
        {"+2.5", 2.5f},
        {" 3.25 ", 3.25f},
        {".5", 0.5f},
        {"5.", 5.f},
        {"1E+08", 1e8f},
        {"1e-05", 1e-5f},
        {"1234.568", 1234.568f},
        {"3.402823E+38", 3.402823e38f},
        {"1e-50", 0.f},
        {"Infinity", std::numeric_limits<float>::infinity()},
        {"-Infinity", -std::numeric_limits<float>::infinity()},
        {"1e39", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
        {"0x1p3", std::nullopt},
        {"--1", std::nullopt},
        {"1.5f", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    // Checked outside the table, since a NaN never equals the expected NaN there.
    const auto nan = Text::ParseFloat("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

// Digits past the seventh are rounded away, so 1234.5678 gives 1234.568. 1234567 has seven digits
// before the point and stays plain, while 12345678 has eight and switches to an exponent. For
// small values the switch lies between 0.0001 and 0.00001.
TEST(TextFormat, FloatInSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.f, "0"},
        {1.f, "1"},
        {-1.5f, "-1.5"},
        {0.1f, "0.1"},
        {1.f / 3.f, "0.3333333"},
        {1234.5678f, "1234.568"},
        {1234567.f, "1234567"},
        {12345678.f, "1.234568E+07"},
        {1e8f, "1E+08"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {3.4028235e38f, "3.402823E+38"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::FormatInvariant(c.value), c.text);
}

TEST(TextFormat, FormattedFloatsParseBackToSevenDigits) {
    for (float v : {0.1f, -123.456f, 1e-3f, 98765.43f, 1e20f, 2.5e-20f}) {
        const auto back = Text::ParseFloat(Text::FormatInvariant(v));
        ASSERT_TRUE(back.has_value()) << v;
        // Rounding to seven digits is off by at most 5e-7 of the value, so 1e-6 leaves room for
        // the float's own rounding. For 98765.43 that allows about 0.1.
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-6f) << Text::FormatInvariant(v);
    }
}

TEST(TextFormat, NumbersIgnoreTheProcessLocale) {
    // A null name only asks for the current locale. The answer is copied because a later setlocale
    // may overwrite the string it points to.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool found = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            found = true;
            break;
        }
    // Reached with the locale unchanged, since every attempt failed, so skipping here leaves
    // nothing to restore.
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(Text::FormatInvariant(1.5f), "1.5");
    EXPECT_EQ(Text::ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(Text::ParseFloat("1,5"), std::nullopt);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The width is a minimum: 255 at width 8 is padded with zeros, but 0xABC at width 2 keeps its
// three digits. Zero or negative widths add no padding, and the value 0 still gives one digit.
TEST(TextFormat, UpperHex) {
    struct Case {
        uint32_t value;
        int width;
        const char* text;
    } cases[] = {
        {0, 0, "0"},       {0, 8, "00000000"},        {255, 0, "FF"},     {255, 8, "000000FF"},
        {0xDEADBEEF, 8, "DEADBEEF"}, {0xDEADBEEF, 0, "DEADBEEF"}, {0xABC, 2, "ABC"}, {10, -3, "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::ToUpperHex(c.value, c.width), c.text);
}

// A valid sequence counts by its code point, one unit or two for a surrogate pair, so the four
// bytes of the emoji give 2. In a malformed sequence every byte counts as one.
TEST(TextMeasure, Utf16Length) {
    struct Case {
        const char* text;
        size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"é", 1},                   // two bytes, one unit
        {"滑雪", 2},                // three bytes each
        {"\xF0\x9F\x8E\xBF", 2},    // a ski emoji outside the basic plane: a surrogate pair
        {"a\xF0\x9F\x8E\xBF" "b", 4},
        {"\xFF", 1},                // malformed bytes count one each
        {"\xE6\xBB", 2},            // a cut-off sequence
        {"\xC0\xAF", 2},            // an overlong slash
        {"\xED\xA0\x80", 3},        // an encoded surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(Text::Utf16Length(c.text), c.units) << c.text;
}

// Dropped characters do not use up the limit: in the controls case a, b, c, [, 3, 1 and m fill the
// seven units, and d no longer fits. After "abcdef" one unit is left, too few for the emoji's
// pair, so it is left out whole.
TEST(TextMeasure, CleanLineDropsWhatIsNotTextAndCutsBetweenCharacters) {
    struct Case {
        const char* name;
        std::string text;
        size_t units;
        std::string clean;
    };
    const std::vector<Case> cases = {
        {"short name stays", "Anna", 7, "Anna"},
        {"cut to the units", "Annabelle", 7, "Annabel"},
        {"Chinese", "滑雪高手滑雪高手", 7, "滑雪高手滑雪高"},
        {"a pair is never split", "abcdef\xF0\x9F\x8E\xBF", 7, "abcdef"},
        {"controls go", "a\nb\tc\x1B[31md\x7F\xC2\x9B", 7, "abc[31m"},
        {"bidirectional controls go", "\xE2\x80\xAEnna\xE2\x81\xA7", 7, "nna"},
        {"bytes that are not UTF-8 go", "A\xFF\xF5\x80n\xC0\xAFn\xE6\x96", 7, "Ann"},
        {"a long stored name", std::string(100000, 'x'), 7, "xxxxxxx"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text::CleanLine(c.text, c.units), c.clean) << c.name;
}

TEST(TextCompare, TrimAndEqualsIgnoreCase) {
    // Only the ends are trimmed; the space between a and b stays.
    EXPECT_EQ(Text::Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Text::Trim("\v\f"), "");
    EXPECT_EQ(Text::Trim("x"), "x");

    EXPECT_TRUE(Text::EqualsIgnoreCase("Penguin", "pENGUIN"));
    EXPECT_TRUE(Text::EqualsIgnoreCase("", ""));
    EXPECT_FALSE(Text::EqualsIgnoreCase("Penguin", "Penguins"));
    EXPECT_FALSE(Text::EqualsIgnoreCase("a_b", "a-b"));
    EXPECT_FALSE(Text::EqualsIgnoreCase("[", "{"));  // 0x5B and 0x7B differ by the case bit but are no letters
}

}  // namespace
