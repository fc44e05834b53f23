/*
 * Tells whether the present moment lies inside a season's window, whose two ends can be set by
 * online parameters. IsActive asks Begin and End, which fetch their text through Read and have
 * ParseLocalDate turn it into a local time. The small scanners share one position that moves
 * forward as the text is consumed. Nothing is cached here, so a changed parameter counts at the
 * next check.
 */
#include "publisher/SeasonTime.h"

#include "publisher/KarvexSDKManager.h"

#include <charconv>
#include <string>

namespace season {

namespace {

// A run of 1 to max digits at pos; pos moves past it.
std::optional<int> Number(std::string_view text, size_t& pos, size_t maxDigits) {
    size_t end = pos;
    while (end < text.size() && end - pos < maxDigits && text[end] >= '0' && text[end] <= '9') ++end;
    // A further digit after the run refuses the whole number: with maxDigits 2, "123" fails
    // instead of being read as 12.
    if (end == pos || (end < text.size() && text[end] >= '0' && text[end] <= '9')) return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + pos, text.data() + end, value);
    pos = end;
    return value;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<platform::DateTime> ParseLocalDate(std::string_view text) {
    size_t pos = 0;
    auto y = Number(text, pos, 4);
    if (!y || !Expect(text, pos, '/')) return std::nullopt;
    auto m = Number(text, pos, 2);
    if (!m || !Expect(text, pos, '/')) return std::nullopt;
    auto d = Number(text, pos, 2);
    if (!d) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (pos < text.size()) {
        if (!Expect(text, pos, ' ')) return std::nullopt;
        auto h = Number(text, pos, 2);
        if (!h || !Expect(text, pos, ':')) return std::nullopt;
        auto mi = Number(text, pos, 2);
        if (!mi) return std::nullopt;
        std::optional<int> s = 0;
        if (pos < text.size() && (!Expect(text, pos, ':') || !(s = Number(text, pos, 2)))) return std::nullopt;
        if (pos != text.size() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
        hour = *h, minute = *mi, second = *s;
    }
    // The month's range is tested before DaysIn, which indexes its table with m - 1. 2023/2/29 is
    // refused, 2024/2/29 passes.
    if (*y < 1 || *m < 1 || *m > 12 || *d < 1 || *d > DaysIn(*y, *m)) return std::nullopt;
    return platform::DateTime(*y, *m, *d, hour, minute, second, 0, platform::DateTimeKind::Local);
}

namespace {
platform::DateTime Read(const char* key, const char* defaultText) {
    if (auto t = ParseLocalDate(KarvexSDKManager::GetUMOnlineParams(key, defaultText))) return *t;
    // Reached when the online text doesn't parse; the default must itself be a valid date, since
    // its result is dereferenced untested.
    return *ParseLocalDate(defaultText);
}
}  // namespace

platform::DateTime Window::Begin() const { return Read(startKey, defaultStart); }
platform::DateTime Window::End() const { return Read(endKey, defaultEnd); }

bool Window::IsActive() const {
    const platform::DateTime now = platform::DateTime::Now();
    if (now < Begin()) return false;
    // The end counts as inside. An end without a time means midnight, so 2024/12/31 closes as that
    // day begins.
    return now <= End();
}

}  // namespace season
