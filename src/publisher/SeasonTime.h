#pragma once
// The seasonal windows (Halloween, Christmas, the Chinese New Year): each opens at the first instant
// of its start date and closes at the first instant of its end date, both in the device's local time
// and both taken from the online parameters at every question, with the code's dates as defaults.
#include "platform/DateTime.h"

#include <optional>
#include <string_view>

namespace season {

// "yyyy/M/d", optionally followed by " H:mm" or " H:mm:ss", as a local date and time; none for
// anything else (a day the month does not have included).
std::optional<platform::DateTime> ParseLocalDate(std::string_view text);

struct Window {
    const char* startKey;
    const char* defaultStart;
    const char* endKey;
    const char* defaultEnd;
    const char* slopeName;  // the season's slope, playable without being owned while the window is open

    platform::DateTime Begin() const;
    platform::DateTime End() const;
    bool IsActive() const;
};

}  // namespace season

class HalloweenTime {
public:
    static constexpr season::Window window{"Halloween_start", "2024/10/11", "Halloween_end", "2024/11/09", "Slope_04"};
    static bool isActive() { return window.IsActive(); }
};

class ChristmasTime {
public:
    static constexpr season::Window window{"Christmas_start", "2024/11/21", "Christmas_end", "2024/12/29", "Slope_05"};
    static bool isActive() { return window.IsActive(); }
};

class NewYearCNTime {
public:
    static constexpr season::Window window{"NewYearCNTime_start", "2024/12/29", "NewYearCNTime_end", "2025/2/13",
                                           "Slope_China1"};
    static bool isActive() { return window.IsActive(); }
};
