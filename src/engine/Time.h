#pragma once
// Frame and fixed-step timing. The front end feeds real frame times; everything else reads here.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled frame time; inside a physics step, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    // Game time since start; inside a physics step, the time of that step.
    static double time();
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static double fixedTime();
    static bool inFixedTimeStep();
    // Fraction of a fixed step that game time has run past the latest physics step, for drawing.
    static float FixedInterpolation();
    static uint64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Longest frame time that game time takes in one frame.
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;
    // Most fixed steps one frame runs to catch game time up; past it the lag is dropped.
    static constexpr int kMaximumFixedSteps = 8;

private:
    friend class World;
    struct State;
    static State& S();
};

}  // namespace engine
