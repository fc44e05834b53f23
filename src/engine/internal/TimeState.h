/*
 * Holds the clock's running times, frame deltas, scale and fixed step as plain data, starting from
 * the values of a clock not yet advanced.
 */
#pragma once
// The clock the frame loop advances.
#include "engine/internal/EngineOnly.h"

#include "engine/Time.h"

namespace engine {

struct Time::State {
    float delta = 0.f;
    float unscaledDelta = 0.f;
    float smoothDelta = 1.f / 60.f;
    double time = 0.0;
    double realtime = 0.0;
    float timeScale = 1.f;
    float fixedDelta = 0.02f;
    double fixedTime = 0.0;
    bool inFixed = false;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
};

}  // namespace engine
