#pragma once
// Text and number helpers that behave the same in every locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Text {
public:
    // Length of the UTF-8 text in UTF-16 code units; each byte of a malformed sequence counts one.
    static size_t Utf16Length(std::string_view utf8);

    // Seven significant digits in the general form with '.' ("0.1", "1234.568", "1E+08"),
    // "NaN", "Infinity" and "-Infinity".
    static std::string FormatInvariant(float value);

    // A decimal integer with an optional sign, white space around it allowed; nullopt when the text
    // is anything else or out of range.
    static std::optional<int> ParseInt(std::string_view text);
    // A decimal number with '.' as the decimal point and an optional exponent, white space around it
    // allowed, and the words FormatInvariant writes; nullopt otherwise and when out of range.
    static std::optional<float> ParseFloat(std::string_view text);

    // Upper-case hexadecimal, zero-padded to at least width digits (0: no leading zeros).
    static std::string ToUpperHex(uint32_t value, int width = 0);

    // Without the ASCII white space at both ends.
    static std::string Trim(std::string_view text);
    // ASCII letters compared without case, every other byte exactly.
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace platform
