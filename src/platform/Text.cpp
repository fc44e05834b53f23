/*
 * Text helpers that do not depend on the locale: UTF-8 measuring and cleaning, and conversion
 * between numbers and text. The parsers share one path, which trims, takes off a sign, converts
 * the rest with from_chars and insists that all of it was used, giving nullopt otherwise.
 */
#include "platform/Text.h"

#include "engine/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {
namespace {

// The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Splits off a leading sign, which from_chars takes only as '-'.
bool TakeSign(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

bool StartsWithDigitOrDot(std::string_view text) {
    return !text.empty() && ((text.front() >= '0' && text.front() <= '9') || text.front() == '.');
}

}  // namespace

size_t Text::Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(utf8, i);
        units += engine::Utf16Units(c);
        // The loop relies on the decoder reporting at least one byte, for malformed input as well.
        i += c.bytes;
    }
    return units;
}

bool Text::IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(text, i);
        if (!c.valid) return false;
        i += c.bytes;
    }
    return true;
}

std::string Text::CleanLine(std::string_view text, size_t maxUtf16Units) {
    std::string out;
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(text, i);
        const size_t at = i;
        i += c.bytes;
        // Skipped characters cost nothing against the limit. The two ranges take out control
        // characters, line breaks and tabs among them.
        if (!c.valid || c.code < 0x20 || (c.code >= 0x7F && c.code <= 0x9F) || engine::IsBidiControl(c.code)) continue;
        // Stops instead of skipping, so a shorter character further on cannot slip in after a gap.
        // With a limit of 3 and 2 units used, a two-unit character ends the result at 2, never
        // split in half.
        if (units + engine::Utf16Units(c) > maxUtf16Units) break;
        units += engine::Utf16Units(c);
        out.append(text.substr(at, c.bytes));
    }
    return out;
}

std::string Text::FormatInvariant(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Seven significant digits at most, with no trailing zeros: 0.1f gives "0.1", and 1e10f gives
    // "1e+10", which the replacement below turns into "1E+10". Such output fits well within the
    // buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::optional<int> Text::ParseInt(std::string_view text) {
    text = TrimView(text);
    const bool negative = TakeSign(text);
    // Requiring a digit here stops a second sign: from_chars would accept the "-5" left over from
    // "+-5".
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Parsed wide so that the most negative int survives its own magnitude.
    long long magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    // For "-2147483648" the magnitude 2147483648 does not fit an int, but its negation does;
    // without the minus sign the range check refuses it.
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return int(value);
}

std::optional<float> Text::ParseFloat(std::string_view text) {
    text = TrimView(text);
    const bool negative = TakeSign(text);
    float value = 0;
    if (text == "Infinity") {
        value = INFINITY;
    } else if (text == "NaN") {
        value = NAN;
    } else {
        // Keeps out a second sign and the spellings "inf" and "nan", which from_chars would take
        // by itself.
        if (!StartsWithDigitOrDot(text)) return std::nullopt;
        const char* end = text.data() + text.size();
        auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small for a float reads as zero; too large stays an error.
            double wide = 0;
            result = std::from_chars(text.data(), end, wide, std::chars_format::general);
            // The double tells the two cases apart: "1e-50" is below 1 and narrows to 0, while
            // "1e50" is refused.
            if (result.ec != std::errc() || std::fabs(wide) >= 1.0) return std::nullopt;
            value = float(wide);
        }
        // Checks whichever conversion ran last, so trailing characters as in "1.5x" fail on both
        // routes.
        if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    }
    return negative ? -value : value;
}

std::string Text::ToUpperHex(uint32_t value, int width) {
    // The width is a minimum padded with zeros: 255 at width 4 gives "00FF", at width 0 "FF", and
    // longer values are not cut.
    return width > 0 ? fmt::format("{:0{}X}", value, width) : fmt::format("{:X}", value);
}

std::string Text::Trim(std::string_view text) { return std::string(TrimView(text)); }

bool Text::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal gets no end for b and would otherwise read past
    // it. Only ASCII letters are folded; other bytes must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace platform
