/*
 * Holds the clock values in one shared state and answers queries from it. While a fixed step is
 * running, deltaTime and time switch to the step's own values, so the same game code works in both
 * kinds of update.
 */
#include "engine/Time.h"

#include "engine/internal/TimeState.h"

namespace engine {

Time::State& Time::S() {
    // Built on first use, so it is ready even for callers in static initialisation.
    static State s;
    return s;
}

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : S().delta; }
float Time::unscaledDeltaTime() { return S().unscaledDelta; }
float Time::smoothDeltaTime() { return S().smoothDelta; }
double Time::time() { return S().inFixed ? S().fixedTime : S().time; }
double Time::realtimeSinceStartup() { return S().realtime; }
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = scale < 0.f ? 0.f : scale; }
float Time::fixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float step) {
    // Zero, negative and NaN steps are ignored and the old step stays.
    if (step > 0.f) S().fixedDelta = step;
}
double Time::fixedTime() { return S().fixedTime; }
bool Time::inFixedTimeStep() { return S().inFixed; }
float Time::FixedInterpolation() {
    auto& s = S();
    if (s.fixedDelta <= 0.f) return 0.f;
    // Reads the frame clock directly, since time() would give the step's time inside a step. Time
    // 1.03, last step 1.02 and step 0.02 give 0.5.
    float f = float((s.time - s.fixedTime) / s.fixedDelta);
    return f < 0.f ? 0.f : (f > 1.f ? 1.f : f);
}
uint64_t Time::frameCount() { return S().frameCount; }
int Time::targetFrameRate() { return S().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

}  // namespace engine
