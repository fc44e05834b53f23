#pragma once
// Width estimates for numbers drawn in a text mesh.
#include "engine/render/TextMesh.h"

class FontUtils {
public:
    // The drawn width of `value` written with thousands separators: five character sizes per digit
    // and half a digit per separator. Values below 1 have no digits to measure and give 0.
    static float GetNumericStringWidth(const engine::TextMesh& textMesh, int value);
};
