#pragma once
// The game's one random source. Seedable so a headless run with a seed repeats exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integer range: min inclusive, max exclusive (max <= min gives min).
    static int Range(int min, int max);
    // Float range: both ends included.
    static float Range(float min, float max);
    // Unit value in [0, 1].
    static float value();
    // A uniform 32-bit value.
    static uint32_t NextUInt();
};

}  // namespace engine
