/*
 * Checks the calendar value against fixed instants: conversion to and from file times and Unix
 * seconds, clamping of parts, arithmetic at the ends of the calendar, the short text form, and
 * local time in chosen zones. Tables hold the inputs beside the expected results, and a loop
 * compares them. Tests that depend on the time zone or on the present time use the DateTimeZone
 * fixture, because TZ, the testing instant and the clock belong to the whole process and have to
 * be put back afterwards.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using platform::DateTime;
using platform::DateTimeKind;

namespace {

// One instant in three forms. File time counts steps of 100 nanoseconds from 1601 and Unix time
// counts seconds from 1970, so fileTime is (unixSeconds + 11'644'473'600) * 10'000'000. For
// 2012-10-25 that is 12'995'596'800 seconds, giving 129'955'968'000'000'000.
struct KnownTime {
    DateTime date;
    int64_t fileTime;
    int64_t unixSeconds;
};

// The rows are whole seconds, because unixSeconds has to convert back to the same date without
// loss. They include a date before 1970, the leap day of 2000, and the day after a February of
// 2100 that has no 29th.
const KnownTime kKnownTimes[] = {
    {DateTime(1601, 1, 1), 0, -11'644'473'600},
    {DateTime(1970, 1, 1), 116'444'736'000'000'000, 0},
    {DateTime(1999, 12, 31, 23, 59, 59), 125'911'583'990'000'000, 946'684'799},
    {DateTime(2000, 2, 29, 12, 30, 45), 125'963'010'450'000'000, 951'827'445},
    {DateTime(2012, 4, 26), 129'798'720'000'000'000, 1'335'398'400},
    {DateTime(2012, 10, 25), 129'955'968'000'000'000, 1'351'123'200},
    {DateTime(2026, 12, 27, 13, 5, 9), 134'428'503'090'000'000, 1'798'376'709},
    {DateTime(2100, 3, 1), 157'520'160'000'000'000, 4'107'542'400},
    {DateTime(9999, 12, 31, 23, 59, 59), 2'650'467'743'990'000'000, 253'402'300'799},
};

TEST(DateTimeFileTime, KnownTimesConvertBothWays) {
    for (const auto& k : kKnownTimes) {
        SCOPED_TRACE(k.date.ToShortString());
        EXPECT_EQ(k.date.ToFileTimeUtc(), k.fileTime);
        EXPECT_EQ(DateTime::FromFileTimeUtc(k.fileTime), k.date);
        // Kind needs its own check because equality does not look at it: dates built without a
        // kind compare equal to Utc values here and to Local ones in the parsing test.
        EXPECT_EQ(DateTime::FromFileTimeUtc(k.fileTime).Kind(), DateTimeKind::Utc);
        EXPECT_EQ(k.date.ToUnixSeconds(), k.unixSeconds);
        EXPECT_EQ(DateTime::FromUnixSeconds(k.unixSeconds), k.date);
    }
}

TEST(DateTimeFileTime, SubSecondTicksSurvive) {
    // The added 1'234'567 ticks are 0.1234567 seconds. The file time keeps all seven digits,
    // Millisecond cuts them to 123, and the Unix time drops the fraction.
    const int64_t fileTime = 129'955'968'000'000'000 + 1'234'567;
    const DateTime d = DateTime::FromFileTimeUtc(fileTime);
    EXPECT_EQ(d.ToFileTimeUtc(), fileTime);
    EXPECT_EQ(d.Millisecond(), 123);
    EXPECT_EQ(d.ToUnixSeconds(), 1'351'123'200);
}

TEST(DateTimeFileTime, EdgesOfTheCalendarRoundTripOrSaturate) {
    // The minimum date stands for "no date" in saved records, so it must come back unchanged.
    EXPECT_EQ(DateTime::FromFileTimeUtc(DateTime::MinValue.ToFileTimeUtc()), DateTime::MinValue);
    EXPECT_EQ(DateTime::FromFileTimeUtc(DateTime::MaxValue.ToFileTimeUtc()), DateTime::MaxValue);
    // The extreme integers lie far outside the years 1 to 9999 and have to end at the nearest
    // limit instead of wrapping round. Turning INT64_MAX seconds into ticks would overflow, so a
    // range check has to come before the multiplication.
    EXPECT_EQ(DateTime::FromFileTimeUtc(INT64_MIN), DateTime::MinValue);
    EXPECT_EQ(DateTime::FromFileTimeUtc(INT64_MAX), DateTime::MaxValue);
    EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MIN), DateTime::MinValue);
    EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MAX), DateTime::MaxValue);
    EXPECT_EQ(DateTime(), DateTime::MinValue);
}

// Parts out of range are clamped one at a time and not carried into the next part. In the last
// case year 0 becomes 1, month 13 becomes 12, day 0 becomes 1, hour 25 becomes 23, minute 61
// becomes 59 and millisecond -1 becomes 0. The limit for the day depends on the year and month, so
// April 31 ends as April 30.
TEST(DateTimeParts, ComponentsAndTheirClamping) {
    struct Case {
        DateTime date;
        int year, month, day, hour, minute, second, millisecond;
    } cases[] = {
        {DateTime::MinValue, 1, 1, 1, 0, 0, 0, 0},
        {DateTime::MaxValue, 9999, 12, 31, 23, 59, 59, 999},
        {DateTime(2000, 2, 29, 23, 59, 58, 999), 2000, 2, 29, 23, 59, 58, 999},
        {DateTime(1900, 2, 29), 1900, 2, 28, 0, 0, 0, 0},  // 1900 was no leap year
        {DateTime(2023, 4, 31), 2023, 4, 30, 0, 0, 0, 0},
        {DateTime(0, 13, 0, 25, 61, -1), 1, 12, 1, 23, 59, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.ToShortString());
        EXPECT_EQ(c.date.Year(), c.year);
        EXPECT_EQ(c.date.Month(), c.month);
        EXPECT_EQ(c.date.Day(), c.day);
        EXPECT_EQ(c.date.Hour(), c.hour);
        EXPECT_EQ(c.date.Minute(), c.minute);
        EXPECT_EQ(c.date.Second(), c.second);
        EXPECT_EQ(c.date.Millisecond(), c.millisecond);
    }
}

// Days may be fractional, so 0.5 adds twelve hours. A sum that would leave the calendar stops at
// MinValue or MaxValue. The step of 1e300 days does not fit in an int64_t, and converting such a
// double is undefined in C++, so it must be bounded while it is still a double.
TEST(DateTimeArithmetic, AddsAcrossMonthsYearsAndLeapDays) {
    struct Case {
        DateTime result, expected;
    } cases[] = {
        {DateTime(2012, 2, 28).AddDays(1), DateTime(2012, 2, 29)},
        {DateTime(2013, 2, 28).AddDays(1), DateTime(2013, 3, 1)},
        {DateTime(2026, 12, 27).AddDays(7), DateTime(2027, 1, 3)},
        {DateTime(2026, 1, 3).AddDays(-7), DateTime(2025, 12, 27)},
        {DateTime(2026, 1, 1).AddDays(0.5), DateTime(2026, 1, 1, 12)},
        {DateTime(2026, 1, 1).AddSeconds(-1), DateTime(2025, 12, 31, 23, 59, 59)},
        {DateTime(2026, 1, 1).AddMilliseconds(1), DateTime(2026, 1, 1, 0, 0, 0, 1)},
        {DateTime::MinValue.AddMilliseconds(1), DateTime(1, 1, 1, 0, 0, 0, 1)},
        {DateTime::MinValue.AddDays(-1), DateTime::MinValue},
        {DateTime::MaxValue.AddMilliseconds(1), DateTime::MaxValue},
        {DateTime(2026, 1, 1).AddDays(1e300), DateTime::MaxValue},
        {DateTime(2026, 1, 1).AddTicks(INT64_MIN), DateTime::MinValue},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.result.ToShortString();
}

TEST(DateTimeArithmetic, ComparisonFollowsTime) {
    const DateTime a(2026, 1, 1), b = a.AddMilliseconds(1);
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, DateTime(2026, 1, 1));
    EXPECT_LT(DateTime::MinValue, a);
}

TEST(DateTimeText, ShortString) {
    // The text has a fixed width, with four digits for the year and two for the other parts.
    // Seconds are cut and not rounded: 13:05:59 gives 13:05.
    struct Case {
        DateTime date;
        const char* text;
    } cases[] = {
        {DateTime(2026, 12, 27, 13, 5, 59), "2026/12/27 13:05"},
        {DateTime(2012, 4, 6, 7, 8), "2012/04/06 07:08"},
        {DateTime::MinValue, "0001/01/01 00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.date.ToShortString(), c.text);
}

TEST(DateTimeText, ShortStringIsReadBackStrictly) {
    // Parsing takes just the shape that ToShortString writes, and a date that exists. The
    // constructor would turn 2025/02/29 into the 28th, but here it yields nullopt, as does hour
    // 24. The text "2026/1/27 13:05 " has the same 16 characters as a valid one, so a check of the
    // length alone would not reject it.
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    } cases[] = {
        {"2026/12/27 13:05", DateTime(2026, 12, 27, 13, 5)},
        {"2024/02/29 00:00", DateTime(2024, 2, 29)},
        {"2025/02/29 00:00", std::nullopt},
        {"2026/12/27 24:00", std::nullopt},
        {"2026/12/27", std::nullopt},
        {"2026-12-27 13:05", std::nullopt},
        {"2026/1/27 13:05 ", std::nullopt},
        {"other day", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateTime::ParseShortString(c.text, DateTimeKind::Local), c.date);
    }
    // The text carries no zone, so the kind passed by the caller is the one the result bears.
    const DateTime back = *DateTime::ParseShortString("2026/12/27 13:05", DateTimeKind::Local);
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.ToShortString(), "2026/12/27 13:05");
}

// Puts the process in a fixed time zone for one test; POSIX zone strings need no zone database.
class DateTimeZone : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because the pointer from getenv may no longer hold once the
        // environment changes. The optional keeps an unset TZ apart from an empty one, which mean
        // different things to the C library.
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
    }
    void TearDown() override {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library may keep using the earlier zone until tzset reads TZ again, so this has to
        // follow the restore. The two resets after it drop the testing instant and the clock,
        // which would otherwise outlive the test.
        tzset();
        DateTime::SetNowForTesting(std::nullopt);
        DateTime::SetClock(nullptr);
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

TEST_F(DateTimeZone, LocalAndUniversalConvertWithTheZoneOffset) {
    // POSIX zone strings give the hours to add to local time to reach UTC, so their sign looks
    // reversed. "CST-8" is eight hours ahead, taking 20:00 to 04:00 on the next day, and "EST5" is
    // five behind, taking 02:30 to 21:30 on the day before. The M parts put the change to summer
    // time on the last Sunday of March and the change back on the last Sunday of October.
    struct Case {
        const char* zone;
        DateTime utc, local;
    } cases[] = {
        {"CST-8", DateTime(2026, 12, 27, 20, 0), DateTime(2026, 12, 28, 4, 0, 0, 0, DateTimeKind::Local)},
        {"EST5", DateTime(2026, 1, 1, 2, 30), DateTime(2025, 12, 31, 21, 30, 0, 0, DateTimeKind::Local)},
        {"UTC0", DateTime(2012, 10, 25), DateTime(2012, 10, 25, 0, 0, 0, 0, DateTimeKind::Local)},
        // Central Europe with summer time: +2 in July, +1 in January.
        {"CET-1CEST,M3.5.0,M10.5.0/3", DateTime(2026, 7, 1, 10, 0), DateTime(2026, 7, 1, 12, 0, 0, 0, DateTimeKind::Local)},
        {"CET-1CEST,M3.5.0,M10.5.0/3", DateTime(2026, 1, 1, 10, 0), DateTime(2026, 1, 1, 11, 0, 0, 0, DateTimeKind::Local)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.utc.ToShortString());
        UseZone(c.zone);
        const DateTime local = c.utc.ToLocalTime();
        EXPECT_EQ(local, c.local);
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        EXPECT_EQ(c.local.ToUniversalTime(), c.utc);
        EXPECT_EQ(c.local.ToUniversalTime().Kind(), DateTimeKind::Utc);
        // File and Unix times always count in UTC, whichever kind the value is.
        EXPECT_EQ(c.local.ToFileTimeUtc(), c.utc.ToFileTimeUtc());
        EXPECT_EQ(c.local.ToUnixSeconds(), c.utc.ToUnixSeconds());
    }
}

TEST_F(DateTimeZone, ConversionsSaturateAtTheEndsOfTheCalendar) {
    UseZone("EST5");
    EXPECT_EQ(DateTime::MinValue.ToLocalTime(), DateTime::MinValue);
    // Five hours before MaxValue is still inside the calendar, so here the value really shifts.
    // MaxValue is the last tick of its day, and the constructor reaches down to milliseconds only,
    // so the remaining 9999 ticks are added by hand.
    EXPECT_EQ(DateTime::MaxValue.ToLocalTime(), DateTime(9999, 12, 31, 18, 59, 59, 999, DateTimeKind::Local).AddTicks(9999));
    UseZone("CST-8");
    EXPECT_EQ(DateTime::MinValue.ToLocalTime(), DateTime(1, 1, 1, 8, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(DateTime::MaxValue.ToLocalTime(), DateTime::MaxValue);
    // Tick 0 read as local time eight hours ahead would be 16:00 on the day before year 1, so the
    // result stays at MinValue.
    EXPECT_EQ(DateTime(int64_t(0), DateTimeKind::Local).ToUniversalTime(), DateTime::MinValue);
}

TEST_F(DateTimeZone, TestClockDrivesNowAndUtcNow) {
    UseZone("CST-8");
    // The testing instant is given in UTC, and Now derives the local time from it through the
    // zone: 20:00 becomes 04:00 on the 28th.
    DateTime::SetNowForTesting(DateTime(2026, 12, 27, 20, 0));

    EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 12, 27, 20, 0));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 12, 28, 4, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);

    // A clock of the game's own (a headless run's) stands in for the system's; the testing instant still wins.
    DateTime::SetClock([] { return DateTime(2026, 1, 15, 12, 0); });
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 12, 27, 20, 0));
    DateTime::SetNowForTesting(std::nullopt);
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 1, 15, 12, 0));
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 1, 15, 20, 0, 0, 0, DateTimeKind::Local));
    DateTime::SetClock(nullptr);

    const std::time_t wall = std::time(nullptr);
    // Five seconds allow for the time that passes between the two clock readings. Now is compared
    // with the same wall value although the zone is eight hours ahead, because ToUnixSeconds
    // converts a local value back to UTC first.
    EXPECT_NEAR(double(DateTime::UtcNow().ToUnixSeconds()), double(wall), 5.0);
    EXPECT_NEAR(double(DateTime::Now().ToUnixSeconds()), double(wall), 5.0);
}

}  // namespace
