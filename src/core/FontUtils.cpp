/*
 * Estimates a number's drawn width from its digit count, and strips a text of what does not decode
 * or what the font lacks.
 */
#include "core/FontUtils.h"

#include "engine/Utf8.h"
#include "engine/render/Font.h"

#include <cmath>

float FontUtils::GetNumericStringWidth(const engine::TextMesh& textMesh, int value) {
    if (value < 1) return 0.f;
    const float w = textMesh.characterSize * 5.f;
    const int d = int(std::floor(std::log10(double(value)) + 1.0));
    // 1234567 gives d = 7: seven digit widths plus (7 - 1) / 3 = 2 half-width separators.
    return w * float(d) + (w * 0.5f) * float((d - 1) / 3);
}

std::string FontUtils::DrawableOnly(const std::string& text, const engine::Font* font) {
    std::string kept;
    for (size_t i = 0; i < text.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(text, i);
        if (c.valid && (!font || font->HasCharacter(c.code))) kept.append(text, i, c.bytes);
        i += c.bytes;
    }
    return kept;
}
