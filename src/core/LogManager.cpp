/*
 * Collects log lines through a receiver registered with the engine, in one State built on the
 * first S() call. Each public method goes through S(), so whichever runs first starts the
 * collecting.
 */
#include "core/LogManager.h"

#include "core/DebugManager.h"

#include "engine/Log.h"

struct LogManager::State {
    std::deque<std::string> logs;
    platform::DateTime lastLogDate;
    int receiver = 0;

    State() {
        receiver = engine::Debug::AddReceiver([this](std::string_view text, std::string_view, engine::LogType type) {
            // Plain lines are kept only while debugging is enabled; the other types get past this
            // test.
            if (type == engine::LogType::Log && !DebugManager::DebugEnabled()) return;
            logs.emplace_back(text);
            lastLogDate = platform::DateTime::Now();
            while (logs.size() > size_t(m_maxLogCount)) logs.pop_front();
        });
    }
    // The receiver holds `this`, so it must be removed before the State is gone.
    ~State() { engine::Debug::RemoveReceiver(receiver); }
};

LogManager::State& LogManager::S() {
    static State state;
    return state;
}

void LogManager::Initialise() { S(); }
const std::deque<std::string>& LogManager::Logs() { return S().logs; }
platform::DateTime LogManager::LastLogDate() { return S().lastLogDate; }
void LogManager::ClearForTesting() { S().logs.clear(); }
