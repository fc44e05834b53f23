#pragma once
// Whole numbers as the screens write them: the floor of the value, with a comma every three digits.
#include <fmt/format.h>

#include <cmath>
#include <string>

inline std::string GroupedWholeNumber(double value) {
    const double floored = std::floor(value);
    if (!std::isfinite(floored)) return "0";
    const std::string digits = fmt::format("{:.0f}", std::fabs(floored));
    std::string out = floored < 0.0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}
