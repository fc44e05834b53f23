// The seasonal windows at their edges, in local time, with their online dates and defaults.
#include "publisher/KarvexSDKManager.h"
#include "publisher/SeasonTime.h"

#include <gtest/gtest.h>

namespace {

using platform::DateTime;
using platform::DateTimeKind;

// Pins the clock to a chosen local moment, sets the online parameters and asks each seasonal
// window whether it is open; a second test feeds the date parser on its own. Clock and parameters
// are shared by the whole process, so the fixture puts both back after each test. Local() builds
// the moments, and a time left out means midnight, which is what puts many rows exactly on an
// edge.
DateTime Local(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return DateTime(y, m, d, h, mi, s, 0, DateTimeKind::Local); }

class SeasonTimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        DateTime::SetNowForTesting(std::nullopt);
        KarvexSDKManager::ResetForTesting();
    }
};

TEST_F(SeasonTimeTest, WindowsAtTheirEdges) {
    struct Case {
        const char* name;
        KarvexSDKManager::Params params;
        DateTime now;
        // Three separate flags, because windows may overlap: Christmas and New Year are both open
        // at 0:00 on 29 December.
        bool halloween, christmas, newYear;
    };
    // Both ends of a window belong to it, and an end date means its first instant: 9 November
    // 0:00:00 is inside, 0:00:01 is not. The 30 February row would turn true if the date rolled
    // over into March, since 10 October would then be past the start. The years count too, so
    // moving Halloween to 2026 takes both its dates; a start later than the end leaves no open
    // moment.
    const Case cases[] = {
        {"the first instant of Halloween", {}, Local(2024, 10, 11), true, false, false},
        {"a second before it", {}, Local(2024, 10, 10, 23, 59, 59), false, false, false},
        {"the end date at 0:00 is inside", {}, Local(2024, 11, 9), true, false, false},
        {"a second later is outside", {}, Local(2024, 11, 9, 0, 0, 1), false, false, false},
        {"10 November at noon", {}, Local(2024, 11, 10, 12), false, false, false},
        {"29 December 0:00 is in two windows", {}, Local(2024, 12, 29), false, true, true},
        {"a New Year end without leading zeros", {}, Local(2025, 2, 13), false, false, true},
        {"an online end moves the window", {{"Christmas_end", "2025/1/5"}}, Local(2025, 1, 4, 18), false, true, true},
        {"an end that is no date keeps the default", {{"Christmas_end", "soon"}}, Local(2024, 12, 30), false, false, true},
        {"a day the month lacks keeps the default", {{"Halloween_start", "2024/2/30"}}, Local(2024, 10, 10), false, false, false},
        {"a start with a time of day", {{"Halloween_start", "2024/10/10 18:30"}}, Local(2024, 10, 10, 18, 30), true, false, false},
        {"a begin after the end never opens", {{"Halloween_start", "2024/12/01"}}, Local(2024, 11, 5), false, false, false},
        {"next year's dates from the online store", {{"Halloween_start", "2026/10/1"}, {"Halloween_end", "2026/11/1"}},
         Local(2026, 10, 20), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KarvexSDKManager::SetOnlineParams(c.params);
        DateTime::SetNowForTesting(c.now);
        EXPECT_EQ(HalloweenTime::isActive(), c.halloween);
        EXPECT_EQ(ChristmasTime::isActive(), c.christmas);
        EXPECT_EQ(NewYearCNTime::isActive(), c.newYear);
    }
}

TEST_F(SeasonTimeTest, DateTexts) {
    struct Case {
        const char* text;
        bool parses;
    };
    // The whole text has to be a date: a trailing blank or letter spoils it, as do dashes, month
    // 13, hour 25 and 29 February outside a leap year. Single digits and a time of day are
    // accepted.
    const Case cases[] = {{"2024/11/09", true},  {"2025/2/13", true},       {"2024/11/9 7:05:09", true},
                          {"", false},           {"2024-11-09", false},     {"2024/13/01", false},
                          {"2024/11/09 ", false}, {"2024/11/09 25:00", false}, {"24/11/09x", false},
                          {"2023/2/29", false},  {"2024/2/29", true},       {"99999/1/1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(season::ParseLocalDate(c.text).has_value(), c.parses);
    }
}

}  // namespace
