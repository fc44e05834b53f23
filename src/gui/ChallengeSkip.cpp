#include "gui/ChallengeSkip.h"

#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include "engine/Log.h"


namespace ChallengeSkip {

namespace {

using platform::DateTime;
using platform::PlayerPrefs;

// The time of the last skip; a stored text that is no time is replaced by now, which only ever
// shortens the player's skips, never adds one.
DateTime LastSkip(const DateTime& now) {
    const std::string text = PlayerPrefs::GetString(prefkeys::kChallengeSkipTime, "");
    if (std::optional<DateTime> last = DateTime::ParseIso8601(text)) return *last;
    engine::Debug::LogWarningF("ChallengeSkip: the stored skip time \"{}\" is not an ISO 8601 time; the day starts now",
                               text);
    PlayerPrefs::SetString(prefkeys::kChallengeSkipTime, now.ToIso8601());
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

void EnsureKeys() {
    if (!PlayerPrefs::HasKey(prefkeys::kChallengeSkipTime))
        PlayerPrefs::SetString(prefkeys::kChallengeSkipTime, DateTime::UtcNow().ToIso8601());
    if (!PlayerPrefs::HasKey(prefkeys::kChallengeSkipTimes)) PlayerPrefs::SetInt(prefkeys::kChallengeSkipTimes, 1);
}

bool Allowed() { return TimesNow(DateTime::UtcNow()) <= kSkipsPerDay; }

bool Record() {
    const DateTime now = DateTime::UtcNow();
    const int times = TimesNow(now);
    if (times > kSkipsPerDay) return false;
    PlayerPrefs::SetInt(prefkeys::kChallengeSkipTimes, times + 1);
    PlayerPrefs::SetString(prefkeys::kChallengeSkipTime, now.ToIso8601());
    return true;
}

}  // namespace ChallengeSkip
