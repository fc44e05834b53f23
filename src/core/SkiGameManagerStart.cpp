// The game manager's creation, its first frame and the online parameters: the panels it makes under
// itself, the publish channel, and the advert switches and values read before the first frame.
#include "core/SkiGameManager.h"

#include "core/OnlineNumbers.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "platform/DateTime.h"

namespace {
ManagerLinks& Links() { return ManagerLinks::Get(); }

// Read with a default text, as the schedule values are.
int OnlineIntWithDefault(const OnlineNumber& field) {
    const std::string fallback = std::to_string(field.fallback);
    return OnlineNumbers::Read(field, Links().publisher.onlineParam.OrElse(fallback, field.key, fallback));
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
        if (LeaderboardPanel* panel = m_guiLeaderboard.Get())
            panel->gameManager = this;
        else
            engine::Debug::LogError("SkiGameManager: the leaderboard template has no leaderboard");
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
    FirstShowBUFF = OnlineIntWithDefault(OnlineNumbers::FirstShowBUFF);
    FirstShowFreeMapBtn = OnlineIntWithDefault(OnlineNumbers::FirstShowFreeMapBtn);
    ShowBUFFInterval = OnlineIntWithDefault(OnlineNumbers::ShowBUFFInterval);
    links.scoring.loadProgress();
    ProfileLinks::Get().items.load();  // every item set equips its stored item
    Reset();

    m_publishChannelname = links.publisher.channelName();
    ismain = m_publishChannelname == "CMCC" || m_publishChannelname == "CT" || m_publishChannelname == "CU" ||
             m_publishChannelname == "CMMM";
    ReadPublishChannel();
    adverts.Read(m_publishChannelname);
    IsCloseVideoAD = false;
    AdvertSchedule::RollLookDay(platform::DateTime::Now());

    if (auto unlocked = links.items.slopeUnlocked())
        SetStartButtonState(*unlocked);
}

