// The terminal gets warnings and errors, and plain lines only when asked; text from outside reaches it
// escaped, while the receivers get every line as it was logged.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LogTest, TerminalTextKeepsPrintableTextAndEscapesControls) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : std::vector<Case>{
             {"plain text, tabs\tand\nnew lines", "plain text, tabs\tand\nnew lines"},
             {"新纪录 · New high score", "新纪录 · New high score"},
             {"id \x1b[2J\x1b]0;owned\x07", "id \\x1B[2J\\x1B]0;owned\\x07"},
             {"cr\rback\x7f", "cr\\x0Dback\\x7F"},
             {"c1 \xc2\x9b" "31m", "c1 \\xC2\\x9B31m"},
             {"cut \xe6\x96", "cut \\xE6\\x96"},
             {"overlong \xc0\xaf, stray \xff", "overlong \\xC0\\xAF, stray \\xFF"},
         })
        EXPECT_EQ(engine::Debug::TerminalSafe(c.in), c.out) << c.in;
}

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
