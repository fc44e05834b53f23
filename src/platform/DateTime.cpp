/*
 * Converts between a tick count, calendar fields, Unix and file times, and two fixed text forms. A
 * tick is 100 nanoseconds, and each value carries a kind that says whether its ticks read as UTC
 * or local time. Conversions to another time scale go through ToUniversalTime first, while the
 * calendar fields read the ticks as they stand. The clock override and clock source are plain
 * globals shared by the process, without a lock.
 */
#include "platform/DateTime.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kUnixEpochTicks = DateTime(1970, 1, 1).Ticks();
constexpr int64_t kUnixEpochDays = kUnixEpochTicks / DateTime::TicksPerDay;
constexpr int64_t kFileEpochTicks = DateTime(1601, 1, 1).Ticks();

std::optional<DateTime> g_nowOverride;
DateTime::Clock g_clock = nullptr;

struct Civil {
    int year, month, day;
};

// Turns days since 1970-01-01 into a date. The shift makes day 0 the 1st of March of year 0, so a
// leap day ends its year, and 400-year eras of 146,097 days repeat exactly. For z = 0: era 4, day
// 135,080 of it, year 369, day 306 of that year, which gives 1 January 1970.
Civil CivilFromDays(int64_t z) {
    z += 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // From March on, each run of five months has 153 days, which lets one division find the month.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February still belong to the year that began the March before, hence the added
    // one.
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

// Plain division rounds towards zero, which would be a second too late for times before the epoch:
// FloorDiv(-15, 10) is -2, not -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / DateTime::TicksPerDay - kUnixEpochDays); }

}  // namespace

int64_t DateTime::LocalOffsetSeconds(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    // Reads the local clock fields as if they were UTC; the difference from the real instant is
    // the offset. Two hours east of UTC, instant 0 reads 02:00 and gives 7200.
    const int64_t localSeconds = DaysFromCivil(int64_t(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday) * 86'400 +
                                 local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return localSeconds - unixSeconds;
}

DateTime DateTime::UtcNow() {
    // The test override wins over an installed clock, and that over the system clock.
    if (g_nowOverride) return g_nowOverride->ToUniversalTime();
    if (g_clock) return g_clock().ToUniversalTime();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch).count();
    return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

void DateTime::SetNowForTesting(std::optional<DateTime> now) { g_nowOverride = now; }
void DateTime::SetClock(Clock utcNow) { g_clock = utcNow; }

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Saturate instead of overflowing: both operands lie far inside int64 for any sane delta.
    if (ticks > MaxTicks - m_ticks) return DateTime(MaxTicks, m_kind);
    // Time stops at tick 0, because the calendar fields divide the ticks on the footing that they
    // are not negative.
    if (ticks < -m_ticks) return DateTime(int64_t(0), m_kind);
    return DateTime(m_ticks + ticks, m_kind);
}

DateTime DateTime::AddDays(double days) const { return AddSeconds(days * 86'400.0); }

DateTime DateTime::AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000.0); }

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    const double ticks = std::round(milliseconds * double(TicksPerMillisecond));
    // Not-a-number leaves the time unchanged. It and the huge values are dealt with before the
    // cast, since converting a double outside the int64 range is undefined.
    if (std::isnan(ticks)) return *this;
    if (ticks >= double(MaxTicks)) return AddTicks(MaxTicks);
    if (ticks <= -double(MaxTicks)) return AddTicks(-MaxTicks);
    return AddTicks(int64_t(ticks));
}

DateTime DateTime::ToLocalTime() const {
    // A kind other than Local is taken as UTC. The offset is found for the whole second, and the
    // fraction is carried over untouched.
    if (m_kind == DateTimeKind::Local) return *this;
    const int64_t unixSeconds = FloorDiv(m_ticks - kUnixEpochTicks, TicksPerSecond);
    return DateTime(m_ticks, DateTimeKind::Local).AddTicks(LocalOffsetSeconds(unixSeconds) * TicksPerSecond);
}

DateTime DateTime::ToUniversalTime() const {
    if (m_kind == DateTimeKind::Utc) return *this;
    // The offset depends on the UTC instant we are looking for: guess from the local reading, then
    // correct once, which settles it everywhere but inside a daylight-saving gap.
    const int64_t localSeconds = FloorDiv(m_ticks - kUnixEpochTicks, TicksPerSecond);
    // Example with summer time (+2 h, otherwise +1 h) starting at 01:00 UTC: local 01:30 that day,
    // looked up as if UTC, guesses +2 h. The second lookup, at 23:30 UTC, finds +1 h, and the
    // result is 00:30 UTC.
    int64_t offset = LocalOffsetSeconds(localSeconds);
    const int64_t second = LocalOffsetSeconds(localSeconds - offset);
    if (second != offset) offset = second;
    return DateTime(m_ticks, DateTimeKind::Utc).AddTicks(-offset * TicksPerSecond);
}

int64_t DateTime::ToFileTimeUtc() const { return ToUniversalTime().m_ticks - kFileEpochTicks; }

DateTime DateTime::FromFileTimeUtc(int64_t fileTime) {
    // Tested against the limit less the epoch, so the addition below cannot overflow; times out of
    // range become the nearest end.
    if (fileTime > MaxTicks - kFileEpochTicks) return MaxValue;
    if (fileTime < -kFileEpochTicks) return MinValue;
    return DateTime(fileTime + kFileEpochTicks, DateTimeKind::Utc);
}

int64_t DateTime::ToUnixSeconds() const { return FloorDiv(ToUniversalTime().m_ticks - kUnixEpochTicks, TicksPerSecond); }

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    // The limits are in seconds so that they can be checked before the multiplication, which could
    // overflow for large input.
    constexpr int64_t kMinSeconds = -kUnixEpochTicks / TicksPerSecond;
    constexpr int64_t kMaxSeconds = (MaxTicks - kUnixEpochTicks) / TicksPerSecond;
    if (seconds < kMinSeconds) return MinValue;
    if (seconds > kMaxSeconds) return MaxValue;
    return DateTime(kUnixEpochTicks + seconds * TicksPerSecond, DateTimeKind::Utc);
}

int DateTime::Year() const { return CivilOf(m_ticks).year; }
int DateTime::Month() const { return CivilOf(m_ticks).month; }
int DateTime::Day() const { return CivilOf(m_ticks).day; }
int DateTime::Hour() const { return int(m_ticks / (3600 * TicksPerSecond) % 24); }
int DateTime::Minute() const { return int(m_ticks / (60 * TicksPerSecond) % 60); }
int DateTime::Second() const { return int(m_ticks / TicksPerSecond % 60); }
int DateTime::Millisecond() const { return int(m_ticks / TicksPerMillisecond % 1000); }

std::string DateTime::ToShortString() const {
    const Civil c = CivilOf(m_ticks);
    // The padding yields the 16 characters ParseShortString insists on. Seconds and kind are lost,
    // so a reader must supply the kind.
    return fmt::format("{:04}/{:02}/{:02} {:02}:{:02}", c.year, c.month, c.day, Hour(), Minute());
}

namespace {

bool Digits(std::string_view text, size_t at, size_t count, int& value) {
    // The digits are checked first because from_chars accepts a minus sign and stops quietly at
    // other characters. On failure value is left as it was.
    if (at + count > text.size()) return false;
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + at, text.data() + at + count, value);
    return true;
}

// The parts as read, or none when one is out of its range or the day is not in the month.
std::optional<DateTime> FromParts(int y, int mo, int d, int h, int mi, int s, DateTimeKind kind) {
    // No lower limit is needed for the clock parts, as Digits yields no negative numbers. Hour 24
    // and second 60 are refused.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const DateTime value(y, mo, d, h, mi, s, 0, kind);
    if (value.Day() != d) return std::nullopt;  // 31 April is no time, not the 30th
    return value;
}

}  // namespace

std::optional<DateTime> DateTime::ParseShortString(std::string_view text, DateTimeKind kind) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    // The length is tested first, which makes the fixed positions after it valid to read.
    if (text.size() != 16 || text[4] != '/' || text[7] != '/' || text[10] != ' ' || text[13] != ':') return std::nullopt;
    if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) || !Digits(text, 11, 2, h) ||
        !Digits(text, 14, 2, mi))
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, 0, kind);
}

std::string DateTime::ToIso8601() const {
    // The text ends in Z, so a local time must be converted first.
    const DateTime utc = ToUniversalTime();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.Year(), utc.Month(), utc.Day(), utc.Hour(),
                       utc.Minute(), utc.Second());
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // Takes just the form ToIso8601 writes, such as 2012-10-25T08:30:00Z; fractions and numeric
    // offsets are refused.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) || !Digits(text, 11, 2, h) ||
        !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, s, DateTimeKind::Utc);
}

}  // namespace platform
