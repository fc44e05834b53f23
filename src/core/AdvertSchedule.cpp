#include "core/AdvertSchedule.h"

#include "core/ManagerLinks.h"
#include "core/OnlineNumbers.h"

#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"

#include "engine/Log.h"

#include <sstream>

namespace {
ManagerLinks::Publisher& Publisher() { return ManagerLinks::Get().publisher; }

bool OnlineSwitch(const std::string& key, bool defaultOn) { return Publisher().onlineSwitch.OrElse(defaultOn, key, defaultOn); }

// The parameter's text, "" when it is missing.
std::string OnlineText(const std::string& key) { return Publisher().onlineParam(key, std::string()); }

// A number from the parameters, held to its field's range; a missing, empty, malformed or
// out-of-range value keeps the default, so a typo on the server cannot stop adverts from following
// their schedule.
int OnlineInt(const OnlineNumber& field) { return OnlineNumbers::Read(field, OnlineText(field.key)); }

bool ListHolds(const std::string& list, const std::string& code) {
    if (code.empty()) return false;
    std::istringstream in(list);
    for (std::string entry; std::getline(in, entry, ',');)
        if (entry == code) return true;
    return false;
}

void ShowInterstitial() { Publisher().showInterstitialAd(); }
}  // namespace

void AdvertSchedule::Read(const std::string& publishChannel) {
    isShowAd_LookALL = OnlineSwitch("SHOWADLOOK_ALL", false);
    if (isShowAd_LookALL) {
        ShowAdTime_LookALL = OnlineInt(OnlineNumbers::SHOWADTIEMLOOK_ALL);
        ShowAdTime_Look = ShowAdTime_LookALL;
        ShowAdReward_LookALL = OnlineInt(OnlineNumbers::SHOWADREWARDLOOK_ALL);
        ShowAdReward_Look = ShowAdReward_LookALL;
        ShowAdCount_LookALL = OnlineInt(OnlineNumbers::SHOWADCOUNTLOOK_ALL);
        ShowAdCount_Look = ShowAdCount_LookALL;
    }
    // The channels listed here get no adverts; the switches themselves keep what the server said.
    const bool closed = ListHolds(OnlineText("CLOSECHANNELADLIST"), publishChannel);
    isShowAd_Look = isShowAd_LookALL && !closed;

    isShowAd_7dayALL = OnlineSwitch("SHOWAD7DAY_ALL", false);
    isShowAd_7day = isShowAd_7dayALL && !closed;
    isShowAd_onlineALL = OnlineSwitch("SHOWADONLINE_ALL", false);
    isShowAd_online = isShowAd_onlineALL && !closed;

    // Seconds are a decimal number; one that is not, or is negative or past an hour, keeps the default.
    ShowAdTimeALL = OnlineNumbers::Read(OnlineNumbers::SHOWADTIEM_ALL, OnlineText(OnlineNumbers::SHOWADTIEM_ALL.key));
    ShowAdTime = ShowAdTimeALL;

    isShowAdAll = OnlineSwitch("SHOWAD_ALL", true);
    m_isShowAd = isShowAdAll && !closed;
    isShowAd_endALL = OnlineSwitch("SHOWADEND_ALL", true);
    m_isShowAd_end = isShowAd_endALL && !closed;
    isShowAD_ExitALL = OnlineSwitch("SHOWADEXIT_ALL", false);
    m_isShowAd_Exit = isShowAD_ExitALL && !closed;
}

bool AdvertSchedule::RollLookDay(const platform::DateTime& localNow) {
    using platform::DateTime;
    const auto dayOf = [](const DateTime& d) { return d.Year() * 10000 + d.Month() * 100 + d.Day(); };
    const std::optional<std::string>& stored = Profile::ShowAdDate();
    std::optional<DateTime> day;
    if (stored && !stored->empty()) {
        day = DateTime::ParseShortString(*stored, platform::DateTimeKind::Local);
        if (!day)
            engine::Debug::LogWarningF(
                "AdvertSchedule: the stored advert date \"{}\" is no date; today's count of coin videos goes on from {}",
                *stored, Profile::Count_look());
    }
    if (day && dayOf(localNow) < dayOf(*day)) {
        engine::Debug::LogWarningF("AdvertSchedule: the clock ({}) is behind the advert date ({}); that day's count stays",
                                   localNow.ToShortString(), *stored);
        return false;
    }
    const bool newDay = day && dayOf(localNow) > dayOf(*day);
    if (newDay && Profile::Count_look() != 0) {
        Profile::SetCount_look(0);
        if (GameState::IsInstantiated()) {
            if (const auto& profile = GameState::PersistentProfile()) profile->m_modifications++;
            GameState::Save();
        }
    }
    Profile::SetShowAdDate(localNow.ToShortString());
    return newDay;
}

// Every n-th read answers true, n read once from the online values (default 2); n <= 0 never does.
bool AdvertSchedule::CountedGate(std::optional<int>& target, int& counter, const OnlineNumber& field) {
    if (!target) target = OnlineInt(field);
    ++counter;
    if (*target <= 0 || counter < *target) return false;
    counter = 0;
    return true;
}

bool AdvertSchedule::CanShowShowingLeaderboardInterstitialAd() {
    return CountedGate(showAdEndCooldownTarget, showAdEndCooldown, OnlineNumbers::SHOWADEND_COOLDOWN);
}

bool AdvertSchedule::canShowPauseAd() {
    // With pause adverts off no pause counts.
    if (!m_isShowAd) return false;
    return CountedGate(showAdPauseTarget, showAdPauseCooldown, OnlineNumbers::SHOWADPAUSE_COOLDOWN);
}

bool AdvertSchedule::OnResultsScreen() {
    // Neither a held-back screen nor one with the switch off counts towards the gate.
    if (isShowAD_end || !m_isShowAd_end || !CanShowShowingLeaderboardInterstitialAd()) return false;
    ShowInterstitial();
    if (ShowAdTime > 0.f) {
        isShowAD_end = true;
        m_resultsLockLeft = ShowAdTime;
    }
    return true;
}

void AdvertSchedule::OnPauseEntered() {
    if (isShowAD || !m_isShowAd || ShowAdTime <= 0.f) return;
    isShowAD = true;
    m_pauseLockLeft = ShowAdTime;
}

bool AdvertSchedule::OnPausePressed() {
    if (!canShowPauseAd()) return false;
    ShowInterstitial();
    return true;
}

bool AdvertSchedule::OnHomePressed() {
    if (!platform::PlayerPrefs::HasKey(kHomeClicksKey)) platform::PlayerPrefs::SetInt(kHomeClicksKey, 1);
    // Only clicks that could have shown an advert are counted.
    if (!Publisher().interstitialReady()) return false;
    // Clicks per advert; an empty value is a missing one, and text that is not a number shows none.
    const std::string text = Publisher().onlineParam.OrElse("", kHomeClicksKey, "");
    const int every =
        text.empty() ? OnlineNumbers::kHomeVideoWhenEmpty : OnlineNumbers::Read(OnlineNumbers::HomeVideo, text);
    const int clicks = platform::PlayerPrefs::GetInt(kHomeClicksKey, 1);
    const bool show = every >= 1 && clicks % every == 0;
    if (show) ShowInterstitial();
    platform::PlayerPrefs::SetInt(kHomeClicksKey, clicks + 1);
    return show;
}

void AdvertSchedule::ClearLocks() {
    isShowAD = isShowAD_end = false;
    m_pauseLockLeft = m_resultsLockLeft = 0.f;
}

void AdvertSchedule::Tick(float gameDelta) {
    auto runDown = [gameDelta](bool& lock, float& left) {
        if (!lock) return;
        left -= gameDelta;
        if (left <= 0.f) lock = false;
    };
    runDown(isShowAD, m_pauseLockLeft);
    runDown(isShowAD_end, m_resultsLockLeft);
}
