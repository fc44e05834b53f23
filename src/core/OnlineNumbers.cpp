/*
 * Turns configuration text into a number that is either within the field's range, bounds included,
 * or the field's default. Both Read overloads trim the text, return the default quietly when
 * nothing is left, then parse and check the range. Failures go through Refused, which logs the
 * reason and hands back the default.
 */
#include "core/OnlineNumbers.h"

#include "engine/Log.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace OnlineNumbers {
namespace {
std::string_view Trimmed(std::string_view text) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

template <typename T>
T Refused(const char* key, std::string_view text, const char* why, T fallback) {
    // The float conversion affects the message alone; the fallback is returned in its own type.
    engine::Debug::LogWarning("Online value " + std::string(key) + " = \"" + std::string(text) + "\" " + why + "; keeping " +
                              platform::Text::FormatInvariant(float(fallback)));
    return fallback;
}
}  // namespace

int Read(const OnlineNumber& field, std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return field.fallback;
    const bool negative = text.front() == '-';
    // from_chars accepts no plus sign, so the sign is taken off here; a second one, as in "--5",
    // then fails the digit check.
    const std::string_view digits = text.substr(text.front() == '+' || negative ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Refused(field.key, text, "is not a whole number", field.fallback);
    // Any run of digits: one too long for a long long is past every range anyway.
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars leaves value at 0, which could pass the range check, so the error has
    // to be tested too.
    const bool fits = error == std::errc() && end == digits.data() + digits.size();
    if (negative) value = -value;
    if (!fits || value < field.min || value > field.max) {
        const std::string why = "is outside " + std::to_string(field.min) + " to " + std::to_string(field.max);
        return Refused(field.key, text, why.c_str(), field.fallback);
    }
    return int(value);
}

float Read(const OnlineSeconds& field, std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return field.fallback;
    const auto seconds = platform::Text::ParseFloat(text);
    // A NaN compares false with both bounds and would slip through the range check, so it is
    // refused first.
    if (!seconds || !std::isfinite(*seconds)) return Refused(field.key, text, "is not a number of seconds", field.fallback);
    if (*seconds < field.min || *seconds > field.max) {
        const std::string why = "is outside " + platform::Text::FormatInvariant(field.min) + " to " +
                                platform::Text::FormatInvariant(field.max) + " s";
        return Refused(field.key, text, why.c_str(), field.fallback);
    }
    return *seconds;
}

}  // namespace OnlineNumbers
