#pragma once
// The Christmas score event: whether it is open and its dates come from one online parameter, a JSON
// object {"Start": "yyyy-MM-dd", "End": "yyyy-MM-dd", "IsOpen": true, "TestDevice": [ids]}, read once
// per process at the first question. While it is open every finished run adds its score to a total
// kept per slope, and the totals unlock eight reward tiers. Data that is missing or does not read is
// logged and leaves the event closed; it never touches what the player has stored.
#include "core/SingletonDontDestroy.h"

#include "platform/DateTime.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct Christmas2024OnlineData {
    std::string Start, End;
    bool IsOpen = false;
    std::vector<std::string> TestDevice;
};

class Christmas2024Manager : public SingletonDontDestroy<Christmas2024Manager> {
public:
    static constexpr const char* OnlineKey = "CNY2024";
    static constexpr const char* TimeFormat = "yyyy-MM-dd";
    static constexpr int kSlopeCount = 9;              // slope indexes 0 to 8 keep a total each
    static constexpr float kSlopeScoreCap = 3000000.f;  // what one slope adds to the total at most
    static constexpr std::array<int, 8> scoreArray = {100000, 500000, 1500000, 3000000, 5000000, 8000000, 11000000, 12250000};

    void InitImmediately() override;

    static bool IsOpen();
    static bool IsTestDevice();
    // The event's dates as "MM/dd - MM/dd"; empty without data.
    static std::string GetTimeStr();

    // A finished run on the slope of that index adds its score while the event is open.
    static void AddRunScore(int slopeIndex, float score);
    // The slopes' totals, each capped, summed.
    static float StoredTotal();
    static std::string SlopeKey(int slopeIndex);
    static std::string RewardKey(int tier);

    // "yyyy-MM-dd" exactly, as a local date at 0:00.
    // Forgets the data read, so that the next question reads it again.
    static void ResetForTesting();

    static std::optional<platform::DateTime> ParseDay(const std::string& text);
    // The data as read, or none when it was missing or malformed.
    const std::optional<Christmas2024OnlineData>& OnlineData() const { return _onlineData; }

private:
    platform::DateTime _startTime, _endTime;
    bool _isOpen = false;
    std::optional<Christmas2024OnlineData> _onlineData;
};
