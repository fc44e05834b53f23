#pragma once
// A parse that never fails and a delayed callback.
#include "engine/Routine.h"

#include <functional>
#include <string_view>

class GameUtils {
public:
    // The integer in `text` (spaces around it and a sign allowed), else `fallback`.
    static int StringToInt(std::string_view text, int fallback);
    // A routine that waits `delay` seconds of game time (none when 0 or less), then calls `callback`.
    static engine::Routine DelayWork(float delay, std::function<void()> callback);
};
