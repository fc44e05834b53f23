// The terminal gets warnings and errors, and plain lines only when asked; text from outside reaches it
// escaped (the filter's cases stand in the UTF-8 decoder's table), while the receivers get every line
// as it was logged.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LogTest, PlainLinesStayOffTheTerminalUntilAskedForButReachTheReceivers) {
    std::vector<std::string> received;
    const int id = engine::Debug::AddReceiver(
        [&](std::string_view text, std::string_view, engine::LogType) { received.emplace_back(text); });
    auto terminal = [](engine::LogType type, const char* text) {
        testing::internal::CaptureStderr();
        engine::Debug::Write(type, text);
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(terminal(engine::LogType::Log, "----SetState------Title"), "");
    EXPECT_EQ(terminal(engine::LogType::Warning, "w"), "[Warning] w\n");
    EXPECT_EQ(terminal(engine::LogType::Error, "bad id \x1b[31m"), "[Error] bad id \\x1B[31m\n");
    engine::Debug::SetEchoLevel(engine::LogType::Log);
    EXPECT_EQ(terminal(engine::LogType::Log, "now shown"), "now shown\n");
    engine::Debug::SetEchoLevel(engine::LogType::Warning);
    engine::Debug::RemoveReceiver(id);
    EXPECT_EQ(received, (std::vector<std::string>{"----SetState------Title", "w", "bad id \x1b[31m", "now shown"}));
}

}  // namespace
