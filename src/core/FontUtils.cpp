#include "core/FontUtils.h"

#include <cmath>

float FontUtils::GetNumericStringWidth(const engine::TextMesh& textMesh, int value) {
    if (value < 1) return 0.f;
    const float w = textMesh.characterSize * 5.f;
    const int d = int(std::floor(std::log10(double(value)) + 1.0));
    return w * float(d) + (w * 0.5f) * float((d - 1) / 3);
}
