#pragma once
// Keeps the most recent error, assertion, warning and exception lines for the problem report.
#include "platform/DateTime.h"

#include <deque>
#include <string>

class LogManager {
public:
    static constexpr int m_maxLogCount = 1000;

    // Brings the keeper up; call it at start-up so that the first report has every line since then.
    static void Initialise();
    // The kept lines, oldest first.
    static const std::deque<std::string>& Logs();
    // When the last line was kept (local time).
    static platform::DateTime LastLogDate();
    // Forgets the kept lines.
    static void ClearForTesting();

private:
    struct State;
    static State& S();
};
