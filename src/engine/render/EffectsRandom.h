#pragma once
// Randomness for looks only (particles, shakes). Kept apart from the game's random source so that
// what is drawn never changes what happens in a seeded run.
#include "engine/Math.h"

#include <random>

namespace engine {

class EffectsRandom {
public:
    static float Value() { return std::uniform_real_distribution<float>(0.f, 1.f)(Engine()); }
    static float Range(float a, float b) { return a + (b - a) * Value(); }
    // Each component in [-1, 1].
    static Vector3 InsideCube() { return {Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)}; }
    static Vector3 InsideUnitSphere() {
        for (;;) {
            Vector3 v = InsideCube();
            if (glm::dot(v, v) <= 1.f) return v;
        }
    }
    static void Seed(uint32_t seed) { Engine().seed(seed); }
    // Back to its first draw, as each new world starts: a seeded run looks, and so plays, the same
    // however many runs the process played before.
    static void Restart() { Engine().seed(kFirstSeed); }

private:
    static constexpr uint32_t kFirstSeed = 12345u;
    static std::minstd_rand& Engine() {
        static std::minstd_rand e(kFirstSeed);
        return e;
    }
};

}  // namespace engine
