// The plain lines set off by dashes trace each click of the online reward's buttons (the game's own
// trace texts).
#include "publisher/zaixianjl.h"

#include "publisher/DailyRewards.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/duihuanma.h"

#include "core/Launcher.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "persistence/GameState.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <algorithm>

namespace {

constexpr const char* kDayKey = "zaixianjl_daytime";
constexpr const char* kStateKey = "zaixianjl_m_state";
constexpr const char* kMinutesKey = "zaixianjl_m_time0";
constexpr const char* kSecondsKey = "zaixianjl_m_time1";

// Null comes back both for an empty prefab and for an instance without a GUITransitionAnimator, so
// the users of the two panels test them before each use.
GUITransitionAnimator* MakePanel(const engine::Ref<engine::GameObject>& prefab, engine::Transform& parent) {
    const engine::GameObject* t = prefab.Get();
    engine::GameObject* made = t ? engine::Instantiate(*t, &parent) : nullptr;
    return made ? made->GetComponent<GUITransitionAnimator>() : nullptr;
}

}  // namespace

void zaixianjl::init(engine::Transform& parent, int today) {
    unixTime = today;
    init0(parent);
}

void zaixianjl::init0(engine::Transform& parent) {
    m_zaixianjl = MakePanel(zaixianjlPrefab, parent);
    m_zxjlkuang = MakePanel(zxjlkuangPrefab, parent);
    if (!m_zaixianjl || !m_zxjlkuang) engine::Debug::LogWarning("zaixianjl: a panel template is missing; the reward has no window");
    // The callback captures this, so the object must stay where it is while the timer lives. The
    // timer has to exist before initTime, which starts it.
    m_timeControl = std::make_unique<timeControl>([this] { update(m_timeControl ? m_timeControl->Step() : 1); }, 1.f);
    initTime();
    // Comes after initTime because setCanClick reads m_state: a day restored at stage 3 hides the
    // countdown digits here.
    setCanClick(false);
    m_isOpen = true;
    // The sign-in's day, from the same date.
    Launcher::InitDay7Reward_zxTime(unixTime);
    day7reward::m_hasNet = true;
    day7ok::m_isLingqu = Launcher::m_hasday7reward;
}

void zaixianjl::initTime() {
    m_isOpen = true;
    if (isNewDay()) {
        // A first start has no stored day, reads -1 and lands here as well. Nothing is written
        // yet; the new day reaches the game state with the next saveTime.
        setTime(m_time0);
        m_state = 0;
        m_rewardDay = unixTime;
    } else {
        loadTime();
        // A clock set back keeps the later day the presents were counted on.
        m_rewardDay = GameState::GetInt(kDayKey, unixTime);
    }
    setTimeString();
    if (m_timeControl) m_timeControl->start();
}

// A day counts as new only when it comes after the stored one: a clock set back to an earlier day keeps
// the stored day's stage, so the same presents are never handed out twice.
bool zaixianjl::isNewDay() const {
    const int last = GameState::GetInt(kDayKey, -1);
    engine::Debug::LogF("lastDayTime{}nowDay{}", last, unixTime);
    return last < unixTime;
}

// Stage 3 has no wait of its own and shares the limit of stage 2. Example for stage 1, whose wait
// is 10:00: a stored 12:30 has its minutes cut to 10, and since that equals the limit the seconds
// drop to 0, giving 10:00.
void zaixianjl::loadTime() {
    m_state = std::clamp(GameState::GetInt(kStateKey, 0), 0, 3);
    // Stored times are what a previous start left; nothing longer than the stage's wait is kept.
    const std::array<int, 2>& longest = m_state == 0 ? m_time0 : m_state == 1 ? m_time1 : m_time2;
    m_time = {std::clamp(GameState::GetInt(kMinutesKey, 0), 0, longest[0]), std::clamp(GameState::GetInt(kSecondsKey, 0), 0, 59)};
    if (m_time[0] == longest[0]) m_time[1] = std::min(m_time[1], longest[1]);
}

void zaixianjl::show() {
    if (!m_isOpen) return;
    if (auto* panel = m_zaixianjl.Get()) panel->Show();
}

void zaixianjl::hide() {
    if (!m_isOpen) return;
    if (auto* panel = m_zaixianjl.Get()) panel->Hide();
}

void zaixianjl::saveTime() {
    if (!m_isOpen || !GameState::IsInstantiated()) return;
    // Writes m_rewardDay and not unixTime, so that a start with the clock set back does not lower
    // the stored day and make a later start look new.
    GameState::SetInt(kDayKey, m_rewardDay);
    GameState::SetInt(kStateKey, m_state);
    GameState::SetInt(kMinutesKey, m_time[0]);
    GameState::SetInt(kSecondsKey, m_time[1]);
    GameState::Save();
}

// The tick that brings the time to 0:00 only shows it; the following tick finds both parts zero,
// enables the button, stops the timer and saves.
void zaixianjl::update(int step) {
    if (m_time[0] != 0 || m_time[1] != 0) {
        jianNumber(step);
    } else {
        setCanClick(true);
        if (m_timeControl) m_timeControl->stop();
        saveTime();
    }
    setTimeString();
}

// Takes the step off minutes and seconds separately, then borrows a minute if the seconds went
// negative. From 5:00 a step of 1 gives 5:-1, then 4:59. From 1:05 a step of 75 gives 0:-10, and
// with no minute to borrow the time ends at 0:00.
void zaixianjl::jianNumber(int step) {
    const int fen = step / 60, miao = step % 60;
    m_time[0] -= fen;
    m_time[1] -= miao;
    if (m_time[1] < 0) {
        if (m_time[0] <= 0) {
            m_time[1] = 0;
        } else {
            m_time[1] += 60;
            m_time[0] -= 1;
            saveTime();  // once per minute boundary
        }
    }
    if (m_time[0] < 0) m_time[0] = 0;
}

void zaixianjl::setTimeString() {
    GUITransitionAnimator* panel = m_zaixianjl.Get();
    if (!panel) return;
    const auto& digits = panel->m_zaixianjls.m_numberMesh;
    // One decimal digit per mesh: 4:59 becomes 0, 4, 5, 9. A panel with fewer meshes shows just
    // the leading ones.
    const int values[4] = {m_time[0] / 10, m_time[0] % 10, m_time[1] / 10, m_time[1] % 10};
    for (size_t i = 0; i < digits.size() && i < 4; ++i)
        if (auto* mesh = digits[i].Get()) mesh->text = std::to_string(values[i]);
}

void zaixianjl::setCanClick(bool canClick) {
    m_canClick = canClick;
    GUITransitionAnimator* panel = m_zaixianjl.Get();
    if (!panel) return;
    // At stage 3 the button can still be clicked, but no present is left, so the ready word stays
    // off and the digits' parent group is hidden below.
    const bool ready = canClick && m_state <= 2;
    const auto& words = panel->m_zaixianjls.m_word;
    if (words.size() > 0 && words[0]) words[0]->SetActive(!ready);
    if (words.size() > 1 && words[1]) words[1]->SetActive(ready);
    const auto& digits = panel->m_zaixianjls.m_numberMesh;
    if (m_state > 2 && !digits.empty() && digits[0])
        if (engine::Transform* group = digits[0]->transform().parent()) group->gameObject().SetActive(false);
}

void zaixianjl::click() {
    if (!m_canClick) return;
    // Leaving here keeps m_canClick set, so the present can still be opened once the other popup
    // is gone.
    if (ManagerLinks::Get().screens.tutorialsShowing() || day7reward::m_isShow || duihuanma::m_isShowing) return;
    zaixianjlbutton::zaixianIsShow = true;
    setCanClick(false);
    GUITransitionAnimator* box = m_zxjlkuang.Get();
    if (!box) return;
    box->Show();
    const auto& words = box->m_zxjlkuangs.m_word;
    for (const auto& w : words)
        if (w) w->SetActive(false);
    // The stage is the index of the word, so the box has to be filled before ClickKuang moves
    // m_state on. Stages 0 to 2 show the first picture, stage 3 the second.
    if (size_t(m_state) < words.size() && words[size_t(m_state)]) words[size_t(m_state)]->SetActive(true);
    const auto& pictures = box->m_zxjlkuangs.m_sp;
    if (pictures.size() > 1 && pictures[0] && pictures[1]) {
        pictures[0]->SetActive(m_state <= 2);
        pictures[1]->SetActive(m_state > 2);
    }
}

// The present is chosen by the stage before it advances, so the granting switch must stay ahead of
// the one that changes m_state. Stage 3 grants nothing and stays at 3.
void zaixianjl::ClickKuang() {
    if (auto* box = m_zxjlkuang.Get()) box->Hide();
    const int claimed = m_state;
    switch (m_state) {
        case 0: GameState::IncrementCoinCount(100); break;
        case 1: DailyRewards::AddBoosters("Booster_SuperBlueBoost", 1); break;
        case 2: DailyRewards::AddBoosters("Booster_PocketRocket", 1); break;
        default: break;
    }
    switch (m_state) {
        case 0:
            m_state = 1;
            setTime(m_time1);
            // update stopped the timer when the last wait ran out, so each new wait has to start
            // it again.
            if (m_timeControl) m_timeControl->start();
            break;
        case 1:
            m_state = 2;
            setTime(m_time2);
            if (m_timeControl) m_timeControl->start();
            break;
        case 2:
            m_state = 3;
            // No timer runs after the third claim, so no later tick would enable the button; it is
            // done here to let the box open again.
            setCanClick(true);
            break;
        default:
            setCanClick(true);
            break;
    }
    setTimeString();
    if (claimed <= 2) saveTime();  // a present was claimed: the next wait is stored
    GameState::Save();
}

void zaixianjlbutton::Click(engine::Vector3 position) {
    const SkiGameManager* gm = SkiGameManager::Instance();
    // Tested before the base click, so a blocked press has no effect at all.
    if (gm && (gm->panduanPingbi() || gm->menuBar())) return;
    GUIButton::Click(position);
    engine::Debug::Log("-----zaixianjlbutton");
    if (DailyRewards* rewards = DailyRewards::Instance()) rewards->OnlineReward().click();
}

void zxjlkuangbutton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("-----zxjlkuangbutton");
    zaixianjlbutton::zaixianIsShow = false;
    // The claim is granted and saved before the interstitial below can come up.
    if (DailyRewards* rewards = DailyRewards::Instance()) rewards->OnlineReward().ClickKuang();
    ManagerLinks& links = ManagerLinks::Get();
    links.publisher.sendEvent("GAME_OL", 1);
    if (const SkiGameManager* gm = SkiGameManager::Instance(); gm && gm->adverts.isShowAd_online) {
        links.publisher.sendEvent("GAME_INT_OL", 1);
        KarvexSDKManager::showInterstitialAd();
    }
}
