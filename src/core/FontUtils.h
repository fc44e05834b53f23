#pragma once
// Width estimates for numbers drawn in a text mesh, and what a font can draw of a text.
#include "engine/render/TextMesh.h"

#include <string>

class FontUtils {
public:
    // The drawn width of `value` written with thousands separators: five character sizes per digit
    // and half a digit per separator. Values below 1 have no digits to measure and give 0.
    static float GetNumericStringWidth(const engine::TextMesh& textMesh, int value);
    // Only the characters the font can draw (all of them without a font); a byte that starts no
    // character goes too.
    static std::string DrawableOnly(const std::string& text, const engine::Font* font);
};
