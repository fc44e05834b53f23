#pragma once
// How often the game shows interstitials, and which video offers exist: the advert switches read from
// the online values before the first frame, the counted gates of the results screen, the pause button
// and the home button, and the locks that hold a further pause or results advert back for a while.
// The game manager owns one; the buttons and the state entries ask it, and it shows the advert itself.
#include <optional>
#include <string>

struct OnlineNumber;
namespace platform {
class DateTime;
}

class AdvertSchedule {
public:
    static constexpr const char* kHomeClicksKey = "HomeVideo";  // device preference: counted home clicks

    // ---- the switches and values, read by Read() (defaults where the online value is missing)
    bool isShowAd_LookALL = false, isShowAd_Look = false;  // the watch-video-for-coins button
    int ShowAdTime_LookALL = 60, ShowAdTime_Look = 60;
    int ShowAdReward_LookALL = 900, ShowAdReward_Look = 900;
    int ShowAdCount_LookALL = 10, ShowAdCount_Look = 10;
    bool isShowAd_7dayALL = false, isShowAd_7day = false;
    bool isShowAd_onlineALL = false, isShowAd_online = false;
    float ShowAdTimeALL = 10.f, ShowAdTime = 10.f;  // seconds a further interstitial is held back
    bool isShowAdAll = true, m_isShowAd = true;           // pause interstitial
    bool isShowAd_endALL = true, m_isShowAd_end = true;   // results interstitial
    bool isShowAD_ExitALL = false, m_isShowAd_Exit = false;  // exit interstitial

    // ---- the locks: set when a state is entered, cleared after ShowAdTime of game time
    bool isShowAD = false, isShowAD_end = false;

    // Reads every switch and value; the channels of "CLOSECHANNELADLIST" get no adverts.
    void Read(const std::string& publishChannel);

    // The day the profile's count of watched coin videos belongs to is its advert date. A later
    // calendar day (the year counts) starts the count afresh and moves the date on. A date ahead of
    // the clock, one set back, keeps both, so no setting of the clock grants a day's videos twice; a
    // stored date that is no date keeps the count and starts from today. True when the count was reset.
    static bool RollLookDay(const platform::DateTime& localNow);

    // Entering the results screen: its interstitial when the switch, the lock and the gate allow.
    // True when one was shown.
    bool OnResultsScreen();
    // Entering the pause: starts the pause lock when the pause adverts are on.
    void OnPauseEntered();
    // A pause tap that asks to pause: the pause interstitial on every n-th ("SHOWADPAUSE_COOLDOWN").
    bool OnPausePressed();
    // A home click: the home interstitial on every n-th counted click ("HomeVideo").
    bool OnHomePressed();
    // The start button: the coming run starts with neither lock.
    void ClearLocks();
    // Runs the locks down by a frame's game time.
    void Tick(float gameDelta);

    // The counted gates (each read counts one screen or one pause).
    bool CanShowShowingLeaderboardInterstitialAd();
    bool canShowPauseAd();

private:
    std::optional<int> showAdEndCooldownTarget;  // read at the first use, kept for the scene
    int showAdEndCooldown = 0;
    std::optional<int> showAdPauseTarget;
    int showAdPauseCooldown = 0;
    float m_pauseLockLeft = 0.f, m_resultsLockLeft = 0.f;

    static bool CountedGate(std::optional<int>& target, int& counter, const OnlineNumber& field);
};
