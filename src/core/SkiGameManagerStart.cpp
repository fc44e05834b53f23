// The game manager's creation, its first frame and the online parameters: the panels it makes under
// itself, the publish channel, and the advert switches and values read before the first frame.
#include "core/SkiGameManager.h"

#include "core/GameUtils.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

#include <cmath>
#include <sstream>

namespace {
ManagerLinks& Links() { return ManagerLinks::Get(); }

bool OnlineSwitch(const std::string& key, bool defaultOn) {
    return Links().publisher.onlineSwitch.OrElse(defaultOn, key, defaultOn);
}

// The parameter's text, "" when it is missing.
std::string OnlineText(const std::string& key) {
    return Links().publisher.onlineParam(key, std::string());
}

// A whole number from the parameters; a missing, empty or malformed value keeps the default, so a
// typo on the server cannot stop the game from starting.
int OnlineInt(const std::string& key, int fallback) {
    const std::string text = OnlineText(key);
    return text.empty() ? fallback : GameUtils::StringToInt(text, fallback);
}

// Read with a default text, as the schedule values are.
int OnlineIntWithDefault(const std::string& key, const char* fallbackText, int fallback) {
    return GameUtils::StringToInt(Links().publisher.onlineParam.OrElse(fallbackText, key, fallbackText), fallback);
}

bool ListHolds(const std::string& list, const std::string& code) {
    if (code.empty()) return false;
    std::istringstream in(list);
    for (std::string entry; std::getline(in, entry, ',');)
        if (entry == code) return true;
    return false;
}

engine::GameObject* MakePanel(const engine::Ref<engine::GameObject>& prefab, engine::Transform& parent) {
    engine::GameObject* original = prefab.Get();
    return original ? engine::Instantiate(*original, &parent) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- creation

void SkiGameManager::CreatePanels() {
    auto panel = [this](const engine::Ref<engine::GameObject>& prefab, const char* what) -> TransitionPanel* {
        engine::GameObject* made = MakePanel(prefab, transform());
        if (!made) return nullptr;
        auto* p = made->GetComponentInChildren<TransitionPanel>(true);
        if (!p) engine::Debug::LogErrorF("SkiGameManager: the {} template has no sliding panel", what);
        return p;
    };
    if (engine::GameObject* board = MakePanel(guiLeaderboardPrefab, transform())) {
        m_guiLeaderboard = board->GetComponentInChildren<LeaderboardPanel>(true);
        if (!m_guiLeaderboard) engine::Debug::LogError("SkiGameManager: the leaderboard template has no leaderboard");
    }
    m_guiSettings = panel(guiSettingsPrefab, "settings");
    m_guiAbout = panel(guiAboutPrefab, "about");
    m_guiQuit = panel(guiQuitPrefab, "quit");
    m_guiPrompt = panel(guiPromptPrefab, "prompt");
    m_guiBackMenu = panel(guiBackMenuPrefab, "back menu");
    m_guiOtherGames = panel(guiOtherGamesPrefab, "other games");
}

// The SDK's channel code picks the carrier flags; at creation the code of the scene before (if any)
// still stands in m_publishChannelname.
void SkiGameManager::ReadPublishChannel() {
    const std::string code = Links().publisher.channelName();
    isCMCC = code == "CMCC";
    isTelecom = code == "CT";
    isCMMM = code == "CMMM";
    if (m_publishChannelname == "xuancai") isTelecom = true;
}

// ---------------------------------------------------------------- before the first frame

void SkiGameManager::Start() {
    auto& links = Links();
    // A value that is not a whole number keeps the built-in default.
    FirstShowBUFF = OnlineIntWithDefault("FirstShowBUFF", "3", 3);
    FirstShowFreeMapBtn = OnlineIntWithDefault("FirstShowFreeMapBtn", "3", 3);
    ShowBUFFInterval = OnlineIntWithDefault("ShowBUFFInterval", "2", 2);
    links.scoring.loadProgress();
    ProfileLinks::Get().items.load();  // every item set equips its stored item
    Reset();

    m_publishChannelname = links.publisher.channelName();
    ismain = m_publishChannelname == "CMCC" || m_publishChannelname == "CT" || m_publishChannelname == "CU" ||
             m_publishChannelname == "CMMM";
    ReadPublishChannel();
    ReadOnlineSwitches();
    Profile::SetShowAdDate(platform::DateTime::Now().ToShortString());

    if (auto unlocked = links.items.slopeUnlocked())
        SetStartButtonState(*unlocked);
}

void SkiGameManager::ReadOnlineSwitches() {
    isShowAd_LookALL = OnlineSwitch("SHOWADLOOK_ALL", false);
    if (isShowAd_LookALL) {
        ShowAdTime_LookALL = OnlineInt("SHOWADTIEMLOOK_ALL", 60);
        ShowAdTime_Look = ShowAdTime_LookALL;
        ShowAdReward_LookALL = OnlineInt("SHOWADREWARDLOOK_ALL", 900);
        ShowAdReward_Look = ShowAdReward_LookALL;
        ShowAdCount_LookALL = OnlineInt("SHOWADCOUNTLOOK_ALL", 10);
        ShowAdCount_Look = ShowAdCount_LookALL;
        isShowAd_Look = isShowAd_LookALL;
    }
    // The channels listed here get no adverts; the switches themselves keep what the server said.
    const bool closed = ListHolds(OnlineText("CLOSECHANNELADLIST"), m_publishChannelname);

    isShowAd_7dayALL = OnlineSwitch("SHOWAD7DAY_ALL", false);
    isShowAd_7day = isShowAd_7dayALL && !closed;
    isShowAd_onlineALL = OnlineSwitch("SHOWADONLINE_ALL", false);
    isShowAd_online = isShowAd_onlineALL && !closed;

    // Seconds are a decimal number; a value that is not one (or not finite) keeps the last.
    if (const std::string text = OnlineText("SHOWADTIEM_ALL"); !text.empty()) {
        if (auto seconds = platform::Text::ParseFloat(text); seconds && std::isfinite(*seconds))
            ShowAdTimeALL = *seconds;
        else
            engine::Debug::LogWarning("SkiGameManager: SHOWADTIEM_ALL is not a number; the advert lock keeps " +
                                      platform::Text::FormatInvariant(ShowAdTimeALL) + " s");
    }
    ShowAdTime = ShowAdTimeALL;

    isShowAdAll = OnlineSwitch("SHOWAD_ALL", true);
    m_isShowAd = isShowAdAll && !closed;
    isShowAd_endALL = OnlineSwitch("SHOWADEND_ALL", true);
    m_isShowAd_end = isShowAd_endALL && !closed;
    isShowAD_ExitALL = OnlineSwitch("SHOWADEXIT_ALL", false);
    m_isShowAd_Exit = isShowAD_ExitALL && !closed;
    IsCloseVideoAD = false;
}

bool SkiGameManager::CanShowShowingLeaderboardInterstitialAd() {
    if (!m_resultsAdvertCooldown) m_resultsAdvertCooldown = OnlineInt("SHOWADEND_COOLDOWN", 2);
    ++m_resultsScreensSinceAdvert;
    if (*m_resultsAdvertCooldown <= 0 || m_resultsScreensSinceAdvert < *m_resultsAdvertCooldown) return false;
    m_resultsScreensSinceAdvert = 0;
    return true;
}
