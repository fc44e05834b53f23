/*
 * Turns one online parameter into an open or closed state and keeps the score totals that belong
 * to it. InitImmediately reads the text, parses both dates and stores the verdict, and IsOpen
 * answers from that stored result without looking at the clock again. AddRunScore writes to
 * GameState under one key per slope, and StoredTotal reads the same keys back. Summing does not
 * ask whether the event is open, so stored totals stay readable after it closes.
 */
#include "publisher/Christmas2024Manager.h"

#include "publisher/KarvexSDKManager.h"

#include "persistence/GameState.h"
#include "platform/PublisherSdk.h"

#include "engine/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Empty text gives no data without a warning, while text that fails to parse or is not an object
// is logged. A field that is absent or of the wrong type keeps its default: an IsOpen written as
// the string "true" leaves the flag false.
std::optional<Christmas2024OnlineData> ReadData(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        Christmas2024OnlineData data;
        if (auto it = doc.find("Start"); it != doc.end() && it->is_string()) data.Start = it->get<std::string>();
        if (auto it = doc.find("End"); it != doc.end() && it->is_string()) data.End = it->get<std::string>();
        if (auto it = doc.find("IsOpen"); it != doc.end() && it->is_boolean()) data.IsOpen = it->get<bool>();
        if (auto it = doc.find("TestDevice"); it != doc.end() && it->is_array())
            for (const auto& id : *it)
                if (id.is_string()) data.TestDevice.push_back(id.get<std::string>());
        return data;
    } catch (const std::exception& e) {
        engine::Debug::LogWarningF("Christmas2024Manager: the event data ({}) is not a JSON object: {}; the event stays closed",
                                   Christmas2024Manager::OnlineKey, e.what());
        return std::nullopt;
    }
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The result has at least one part, and neighbouring separators give empty ones: "12--20" becomes
// "12", "" and "20".
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1) parts.push_back(s.substr(from, at - from));
    parts.push_back(s.substr(from));
    return parts;
}

}  // namespace

std::optional<platform::DateTime> Christmas2024Manager::ParseDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // The digit check must come before std::stoi, which accepts a sign or leading space and throws
    // on letters.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    const platform::DateTime day(y, m, d, 0, 0, 0, 0, platform::DateTimeKind::Local);
    // A day the calendar does not have (2026-02-30) is no date.
    if (y < 1 || day.Year() != y || day.Month() != m || day.Day() != d) return std::nullopt;
    return day;
}

void Christmas2024Manager::InitImmediately() {
    _onlineData = ReadData(KarvexSDKManager::GetUMOnlineParams(OnlineKey, ""));
    // Clearing both dates first keeps those of an earlier read from surviving. MinValue then marks
    // a date that did not parse, and one such date is enough to keep the event closed.
    _startTime = _endTime = platform::DateTime::MinValue;
    if (_onlineData) {
        const auto start = ParseDay(_onlineData->Start), end = ParseDay(_onlineData->End);
        if (!start || !end)
            engine::Debug::LogWarningF("Christmas2024Manager: the event's dates are not written {}; the event stays closed",
                                       TimeFormat);
        if (start) _startTime = *start;
        if (end) _endTime = *end;
    }
    const platform::DateTime now = platform::DateTime::Now();
    _isOpen = _onlineData && _onlineData->IsOpen && _startTime != platform::DateTime::MinValue &&
              _endTime != platform::DateTime::MinValue && now >= _startTime && now <= _endTime;
    engine::Debug::LogF("Christmas2024Manager: the event is {}", _isOpen ? "open" : "closed");
}

// With an instance present the data is read again at once, and the open state is worked out anew
// with it.
void Christmas2024Manager::ResetForTesting() {
    if (InstanceExists()) Instance()->InitImmediately();
}

bool Christmas2024Manager::IsOpen() { return Instance()->_isOpen; }

bool Christmas2024Manager::IsTestDevice() {
    const auto& data = Instance()->_onlineData;
    if (!data || data->TestDevice.empty()) return false;
    const std::string id = Lower(platform::PublisherSdk::Get().DeviceId());
    // Without this check an empty device id would match an empty entry in the list.
    if (id.empty()) return false;
    return std::any_of(data->TestDevice.begin(), data->TestDevice.end(), [&](const std::string& d) { return Lower(d) == id; });
}

// Works on the raw strings, not the parsed days, so it also answers while the event is closed:
// 2030-12-20 and 2031-01-05 give "12/20 - 01/05".
std::string Christmas2024Manager::GetTimeStr() {
    const auto& data = Instance()->_onlineData;
    if (!data || data->Start.empty() || data->End.empty()) return {};
    const auto start = Split(data->Start, '-'), end = Split(data->End, '-');
    std::string text;
    if (start.size() > 2) text = start[1] + "/" + start[2];
    if (end.size() >= 3) text += " - " + end[1] + "/" + end[2];
    return text;
}

// The slope's total is saved under this name, so a changed spelling would lose sight of what is
// already stored. Index 3 gives christmasSlop3Score.
std::string Christmas2024Manager::SlopeKey(int slopeIndex) { return fmt::format("christmasSlop{}Score", slopeIndex); }
std::string Christmas2024Manager::RewardKey(int tier) { return fmt::format("christmasRewardGet{}", tier); }

void Christmas2024Manager::AddRunScore(int slopeIndex, float score) {
    if (!IsOpen() || !GameState::IsInstantiated()) return;
    // A NaN added once would leave the slope's stored sum NaN from then on, so bad scores are
    // stopped before the write.
    if (slopeIndex < 0 || slopeIndex >= kSlopeCount || !std::isfinite(score) || score <= 0.f) {
        engine::Debug::LogWarningF("Christmas2024Manager: a run's score {} on slope {} is not counted", score, slopeIndex);
        return;
    }
    const std::string key = SlopeKey(slopeIndex);
    GameState::SetFloat(key, GameState::GetFloat(key) + score);
}

float Christmas2024Manager::StoredTotal() {
    float total = 0.f;
    if (!GameState::IsInstantiated()) return total;
    // Each slope is capped before it is summed, so a surplus on one cannot make up for another:
    // 3500000 and 200000 stored give 3000000 + 200000 = 3200000.
    for (int i = 0; i < kSlopeCount; ++i) {
        const std::string key = SlopeKey(i);
        if (!GameState::HasKey(key)) continue;
        const float v = GameState::GetFloat(key);
        if (std::isfinite(v) && v > 0.f) total += std::min(v, kSlopeScoreCap);
    }
    return total;
}
