#pragma once
// The order of high scores: higher first. A score that is not a number sorts below every other,
// so a bad value read from a file cannot break the sort.
#include <cmath>
#include <cstdint>

// 1 when `other` comes first, -1 when `mine` does, 0 when they tie.
inline int32_t CompareScoresBestFirst(float mine, float other) {
    const bool mineNaN = std::isnan(mine), otherNaN = std::isnan(other);
    if (mineNaN || otherNaN) return mineNaN == otherNaN ? 0 : (mineNaN ? 1 : -1);
    if (other > mine) return 1;
    if (other < mine) return -1;
    return 0;
}

// The score as a whole number for the social boards: rounded down, held to the int32 range.
inline int32_t ScoreFloorForSubmit(float score) {
    if (std::isnan(score)) return 0;
    const double f = std::floor(double(score));
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return int32_t(f);
}
