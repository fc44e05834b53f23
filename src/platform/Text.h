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

    // Whether every byte belongs to a well-formed UTF-8 character.
    static bool IsUtf8(std::string_view text);

    // A line of text from outside (a typed or stored name) made safe to keep and show: bytes that are
    // not UTF-8, control characters (new lines and tabs too) and bidirectional controls are dropped,
    // and the rest is cut between characters to at most `maxUtf16Units` UTF-16 code units.
    static std::string CleanLine(std::string_view text, size_t maxUtf16Units);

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
