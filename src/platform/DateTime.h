#pragma once
// A calendar date and time: 100-ns ticks since 0001-01-01 00:00, in UTC or in the device's local time.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DateTimeKind { Utc, Local };

class DateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

    static const DateTime MinValue;
    static const DateTime MaxValue;

    constexpr DateTime() = default;  // MinValue
    // Ticks outside the calendar are clamped to MinValue..MaxValue.
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Utc)
        : m_ticks(ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks), m_kind(kind) {}
    // Out-of-range parts are clamped into their range (day 31 of April is April 30).
    constexpr DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
                       DateTimeKind kind = DateTimeKind::Utc)
        : m_ticks(TicksOf(year, month, day, hour, minute, second, millisecond)), m_kind(kind) {}

    static DateTime UtcNow();
    static DateTime Now();
    // While set, UtcNow and Now answer this instant instead of the system clock.
    static void SetNowForTesting(std::optional<DateTime> now);
    // While set, UtcNow and Now read this clock instead of the system's (a testing instant still comes
    // first): a headless run's calendar runs with its frames.
    using Clock = DateTime (*)();
    static void SetClock(Clock utcNow);

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr DateTimeKind Kind() const { return m_kind; }

    // The results saturate at MinValue and MaxValue.
    DateTime AddDays(double days) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddTicks(int64_t ticks) const;

    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // 100-ns ticks since 1601-01-01 00:00 UTC; dates before 1601 give negative values, and
    // FromFileTimeUtc takes those back, so MinValue survives a round trip.
    int64_t ToFileTimeUtc() const;
    static DateTime FromFileTimeUtc(int64_t fileTime);
    // Whole seconds since 1970-01-01 00:00 UTC, rounded down.
    int64_t ToUnixSeconds() const;
    static DateTime FromUnixSeconds(int64_t seconds);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // The device's general short form, "2026/12/27 13:05", in this value's own kind, and its strict
    // reading (none for anything else, a day the month does not have included).
    std::string ToShortString() const;
    static std::optional<DateTime> ParseShortString(std::string_view text, DateTimeKind kind);
    // ISO 8601 to the second in UTC ("2026-01-15T12:00:00Z"), which no change of the device's language
    // or region can misread, and its strict reading.
    std::string ToIso8601() const;
    static std::optional<DateTime> ParseIso8601(std::string_view text);

    // Instants compare by ticks alone, whatever their kind.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.m_ticks == b.m_ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.m_ticks <=> b.m_ticks; }

private:
    // Seconds that local time runs ahead of UTC at the given UTC instant.
    static int64_t LocalOffsetSeconds(int64_t unixSeconds);
    static constexpr int64_t UnixEpochDays = 719'162;  // 0001-01-01 to 1970-01-01
    // Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's algorithm).
    static constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
        y -= m <= 2;
        const int64_t era = (y >= 0 ? y : y - 399) / 400;
        const int64_t yoe = y - era * 400;
        const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146'097 + doe - 719'468;
    }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
    static constexpr int DaysInMonth(int y, int m) {
        constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return m == 2 && leap ? 29 : kDays[m - 1];
    }
    static constexpr int64_t TicksOf(int year, int month, int day, int hour, int minute, int second, int millisecond) {
        year = Clamp(year, 1, 9999);
        month = Clamp(month, 1, 12);
        day = Clamp(day, 1, DaysInMonth(year, month));
        const int64_t days = DaysFromCivil(year, month, day) + UnixEpochDays;
        const int64_t seconds = int64_t(Clamp(hour, 0, 23)) * 3600 + Clamp(minute, 0, 59) * 60 + Clamp(second, 0, 59);
        return days * TicksPerDay + seconds * TicksPerSecond + Clamp(millisecond, 0, 999) * TicksPerMillisecond;
    }

    int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Utc;
};

inline constexpr DateTime DateTime::MinValue{int64_t(0)};
inline constexpr DateTime DateTime::MaxValue{DateTime::MaxTicks};

}  // namespace platform
