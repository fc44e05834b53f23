/*
 * Decodes one character per call without keeping state, so a caller walks a text by adding the
 * returned byte count to its position.
 */
#include "engine/Utf8.h"

namespace engine {

Utf8Char DecodeUtf8(std::string_view text, size_t at) {
    const Utf8Char malformed{U'\uFFFD', 1, false};
    if (at >= text.size()) return malformed;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {char32_t(lead), 1, true};
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, so they count as no lead byte; that
    // is why the overlong test below has no two-byte case.
    const size_t length = lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return malformed;
    char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return malformed;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return malformed;
    return {code, length, true};
}

}  // namespace engine
