#include "gui/ChallengeSkip.h"

#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include "engine/Log.h"

#include <charconv>
#include <fmt/format.h>

namespace ChallengeSkip {

namespace {

using platform::DateTime;
using platform::PlayerPrefs;

bool Digits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + at, text.data() + at + count, value);
    return true;
}

// The time of the last skip; a stored text that is no time is replaced by now, which only ever
// shortens the player's skips, never adds one.
DateTime LastSkip(const DateTime& now) {
    const std::string text = PlayerPrefs::GetString(prefkeys::kChallengeSkipTime, "");
    if (std::optional<DateTime> last = ParseIso8601(text)) return *last;
    engine::Debug::LogWarningF("ChallengeSkip: the stored skip time \"{}\" is not an ISO 8601 time; the day starts now",
                               text);
    PlayerPrefs::SetString(prefkeys::kChallengeSkipTime, FormatIso8601(now));
    return now;
}

// Skips counted in the current window plus one, as stored; a new window after a full day.
// A clock set back (a last skip in the future) keeps the window: it never frees a skip.
int TimesNow(const DateTime& now) {
    const int times = PlayerPrefs::GetInt(prefkeys::kChallengeSkipTimes, 1);
    if (now > LastSkip(now).AddDays(1.0)) return 1;
    return times;
}

}  // namespace

std::string FormatIso8601(const DateTime& utc) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.Year(), utc.Month(), utc.Day(), utc.Hour(),
                       utc.Minute(), utc.Second());
}

std::optional<DateTime> ParseIso8601(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) || !Digits(text, 11, 2, h) ||
        !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const DateTime value(y, mo, d, h, mi, s);
    // A day the month does not have (31 April) is no time, not the 30th.
    if (value.Day() != d) return std::nullopt;
    return value;
}

void EnsureKeys() {
    if (!PlayerPrefs::HasKey(prefkeys::kChallengeSkipTime))
        PlayerPrefs::SetString(prefkeys::kChallengeSkipTime, FormatIso8601(DateTime::UtcNow()));
    if (!PlayerPrefs::HasKey(prefkeys::kChallengeSkipTimes)) PlayerPrefs::SetInt(prefkeys::kChallengeSkipTimes, 1);
}

bool Allowed() { return TimesNow(DateTime::UtcNow()) <= kSkipsPerDay; }

bool Record() {
    const DateTime now = DateTime::UtcNow();
    const int times = TimesNow(now);
    if (times > kSkipsPerDay) return false;
    PlayerPrefs::SetInt(prefkeys::kChallengeSkipTimes, times + 1);
    PlayerPrefs::SetString(prefkeys::kChallengeSkipTime, FormatIso8601(now));
    return true;
}

}  // namespace ChallengeSkip
