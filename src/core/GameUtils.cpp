/*
 * Parses a whole text as an integer without throwing, and calls back from a routine after an
 * optional wait.
 */
#include "core/GameUtils.h"

#include <charconv>

int GameUtils::StringToInt(std::string_view text, int fallback) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    // from_chars takes no leading '+', so it is dropped here; the test after it keeps "+-5" from
    // being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return fallback;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops short of the end and gives the fallback, as does a number outside int's range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

engine::Routine GameUtils::DelayWork(float delay, std::function<void()> callback) {
    if (delay > 0.f) co_await engine::WaitForSeconds(delay);
    if (callback) callback();
}
