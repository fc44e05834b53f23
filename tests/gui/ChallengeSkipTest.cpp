// The day's challenge skips on a calendar the test sets: two in a row, none more within a day of
// the last, a new pair after it, a clock set back freeing none, and the stored time in ISO 8601
// whatever it held before.
#include "gui/ChallengeSkip.h"

#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::DateTime;
using platform::PlayerPrefs;

namespace {

class ChallengeSkipTest : public testing::Test {
protected:
    const DateTime start{2026, 3, 10, 9, 0, 0};
    platform_test::TempFolder dir;

    void SetUp() override {
        platform::Folders::Configure(dir.path());
        PlayerPrefs::ResetForTesting();
        At(0.0);
        ChallengeSkip::EnsureKeys();
    }
    void TearDown() override {
        DateTime::SetNowForTesting(std::nullopt);
        PlayerPrefs::ResetForTesting();
    }
    void At(double hours) { DateTime::SetNowForTesting(start.AddSeconds(hours * 3600.0)); }
};

TEST_F(ChallengeSkipTest, TwoSkipsADayCountedFromTheLastOne) {
    struct Step {
        double hours;  // since the first row was made
        bool skipped;
    };
    const Step steps[] = {
        {0.5, true},   {1.0, true},    // two in a row
        {2.0, false},  {24.9, false},  // the third within a day of the last: refused
        {25.1, true},                  // a new day's first
        {26.0, true},  {30.0, false},  // and its second; then none again
        {10.0, false},                 // the clock set back frees nothing
        {50.1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hours);
        At(s.hours);
        EXPECT_EQ(ChallengeSkip::Allowed(), s.skipped);
        EXPECT_EQ(ChallengeSkip::Record(), s.skipped);
    }
}

TEST_F(ChallengeSkipTest, TheTimeIsStoredInIso8601AndOnlyThatIsRead) {
    At(3.25);
    ASSERT_TRUE(ChallengeSkip::Record());
    EXPECT_EQ(PlayerPrefs::GetString(prefkeys::kChallengeSkipTime), "2026-03-10T12:15:00Z");
    EXPECT_EQ(PlayerPrefs::GetInt(prefkeys::kChallengeSkipTimes), 2);

    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"2026-03-10T12:15:00Z", true},  {"2024-02-29T23:59:59Z", true}, {"2026/3/10 12:15", false},
        {"10.03.2026 12:15:00", false},  {"2026-04-31T10:00:00Z", false}, {"2026-03-10T24:00:00Z", false},
        {"2026-03-10T12:15:00", false},  {"2026-03-10T12:15:00+08:00", false}, {"", false},
        {"2026-3-10T12:15:00Z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateTime::ParseIso8601(c.text).has_value(), c.valid);
    }
    const DateTime parsed = *DateTime::ParseIso8601("2024-02-29T23:59:59Z");
    EXPECT_EQ(parsed.ToIso8601(), "2024-02-29T23:59:59Z");
}

TEST_F(ChallengeSkipTest, AStoredTimeThatIsNoTimeStartsTheDayNowAndFreesNoSkip) {
    for (const char* bad : {"yesterday", "2026/03/10 09:00", "9999-99-99T99:99:99Z"}) {
        SCOPED_TRACE(bad);
        At(0.0);
        PlayerPrefs::SetInt(prefkeys::kChallengeSkipTimes, 3);  // both used
        PlayerPrefs::SetString(prefkeys::kChallengeSkipTime, bad);
        At(40.0);
        EXPECT_FALSE(ChallengeSkip::Record());
        EXPECT_EQ(PlayerPrefs::GetString(prefkeys::kChallengeSkipTime), "2026-03-12T01:00:00Z");
        At(65.5);  // a day after the mended time
        EXPECT_TRUE(ChallengeSkip::Record());
    }
}

}  // namespace
