#pragma once
// The numbers the game reads from the online configuration, each with its default and the range its
// use can take. A value from the server past the range (a negative interval divides by zero, a count
// at the int limits overflows, an advert lock of years) is one warning line and keeps the default, as
// a text that is not a number does.
#include <climits>
#include <string_view>

struct OnlineNumber {
    const char* key;
    int fallback;
    int min, max;
};

namespace OnlineNumbers {
// Runs before the first buff offer, and runs between two offers.
inline constexpr OnlineNumber FirstShowBUFF{"FirstShowBUFF", 3, 0, 10000};
inline constexpr OnlineNumber ShowBUFFInterval{"ShowBUFFInterval", 2, 0, 10000};
// Results screens before the free-slope button is offered.
inline constexpr OnlineNumber FirstShowFreeMapBtn{"FirstShowFreeMapBtn", 3, 0, 10000};
// The watched-advert reward: seconds between offers, coins given, offers a day.
inline constexpr OnlineNumber SHOWADTIEMLOOK_ALL{"SHOWADTIEMLOOK_ALL", 60, 0, 86400};
inline constexpr OnlineNumber SHOWADREWARDLOOK_ALL{"SHOWADREWARDLOOK_ALL", 900, 0, 1000000};
inline constexpr OnlineNumber SHOWADCOUNTLOOK_ALL{"SHOWADCOUNTLOOK_ALL", 10, 0, 1000};
// Results screens, pause taps and home clicks per interstitial; zero or less shows none, so every
// negative number is in range. A home count that is not a number shows none as well.
inline constexpr OnlineNumber SHOWADEND_COOLDOWN{"SHOWADEND_COOLDOWN", 2, INT_MIN, 10000};
inline constexpr OnlineNumber SHOWADPAUSE_COOLDOWN{"SHOWADPAUSE_COOLDOWN", 2, INT_MIN, 10000};
inline constexpr OnlineNumber HomeVideo{"HomeVideo", 0, INT_MIN, 10000};
inline constexpr int kHomeVideoWhenEmpty = 3;
// The rewarded advert of the publisher layer: seconds between offers, offers, coins.
inline constexpr OnlineNumber RewardAdInterval{"RewardAdInterval", 60, 0, 86400};
inline constexpr OnlineNumber RewardAdCount{"RewardAdCount", 10, 0, 1000};
inline constexpr OnlineNumber RewardAdAmount{"RewardAdAmount", 100, 0, 1000000};

inline constexpr OnlineNumber kAll[] = {FirstShowBUFF,      FirstShowFreeMapBtn,  ShowBUFFInterval,    SHOWADTIEMLOOK_ALL,
                                        SHOWADREWARDLOOK_ALL, SHOWADCOUNTLOOK_ALL, SHOWADEND_COOLDOWN, SHOWADPAUSE_COOLDOWN,
                                        HomeVideo,          RewardAdInterval,     RewardAdCount,       RewardAdAmount};

// Seconds a further interstitial is held back ("SHOWADTIEM_ALL", a decimal number).
struct OnlineSeconds {
    const char* key;
    float fallback, min, max;
};
inline constexpr OnlineSeconds SHOWADTIEM_ALL{"SHOWADTIEM_ALL", 10.f, 0.f, 3600.f};

// The text as the field's value: empty gives the default quietly; a text that is not a whole
// number, or a number (however large) past the range, gives the default with a warning naming the
// key.
int Read(const OnlineNumber& field, std::string_view text);
float Read(const OnlineSeconds& field, std::string_view text);
}  // namespace OnlineNumbers
