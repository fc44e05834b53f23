/*
 * Registers itself with the engine's log for as long as it lives and copies what arrives into a
 * list the test can read.
 */
#pragma once
// Collects the log lines written while it lives.
#include "engine/Log.h"

#include <string>
#include <vector>

namespace platform_test {

class LogCapture {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };

    LogCapture() {
        // The receiver gets views, so the text is copied to outlive the call.
        m_id = engine::Debug::AddReceiver([this](std::string_view text, std::string_view, engine::LogType type) {
            lines.push_back({type, std::string(text)});
        });
    }
    ~LogCapture() { engine::Debug::RemoveReceiver(m_id); }
    // The receiver captures `this`, so a copy would unregister it twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : lines)
            if (line.type == engine::LogType::Error) errors.push_back(line.text);
        return errors;
    }

    std::vector<Line> lines;

private:
    int m_id = 0;
};

}  // namespace platform_test
