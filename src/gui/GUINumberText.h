#pragma once
// Whole numbers as the screens write them: the floor of the value, with a comma every three digits.
#include <cmath>
#include <string>

inline std::string GroupedWholeNumber(double value) {
    const double floored = std::floor(value);
    if (!std::isfinite(floored)) return "0";
    const bool negative = floored < 0.0;
    std::string digits = std::to_string(static_cast<long long>(std::fabs(floored)));
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return negative ? "-" + digits : digits;
}
