/*
 * Ties the two daily rewards to the game manager's state changes. Awake hands the scene's
 * templates to the reward objects, which Start then sets up under the GUI camera before any state
 * reaches them. From there OnStateChanged shows or hides both together. AddBoosters and
 * PopupShowing are static helpers that need no instance of this class.
 */
#include "publisher/DailyRewards.h"

#include "core/SkiGameManager.h"
#include "items/ItemManager.h"
#include "persistence/GameState.h"
#include "platform/DateTime.h"
#include "player/Booster.h"

#include "engine/Log.h"

void DailyRewards::Fields(engine::FieldVisitor& f) {
    f("zaixianjlPrefab", zaixianjlPrefab);
    f("zxjlkuangPrefab", zxjlkuangPrefab);
    f("day7rewardPrefab", day7rewardPrefab);
    f("m_day7ButtonPrefab", m_day7ButtonPrefab);
    f("guiCamera", guiCamera);
}

void DailyRewards::Awake() {
    s_instance = this;
    m_zaixianjl.zaixianjlPrefab = zaixianjlPrefab;
    m_zaixianjl.zxjlkuangPrefab = zxjlkuangPrefab;
    m_day7reward.day7rewardPrefab = day7rewardPrefab;
    m_day7reward.m_day7ButtonPrefab = m_day7ButtonPrefab;
}

void DailyRewards::OnDestroy() {
    // The manager subscribed to in Start is remembered, so the handler is removed from that same
    // object, and skipped if it is already gone.
    if (SkiGameManager* gm = m_manager.Get()) gm->OnStateChanged.Remove(this);
    if (s_instance.Get() == this) s_instance.Reset();
}

// After the game manager's first frame has read the online switches.
void DailyRewards::Start() {
    SkiGameManager* gm = SkiGameManager::Instance();
    engine::Camera* camera = guiCamera.Get();
    if (!gm || !camera) return;
    m_manager = gm;
    gm->OnStateChanged.Add(this, [this](SkiGameManager::State s) { OnStateChanged(int(s)); });
    m_day7reward.initButton(camera->transform());
    if (gm->adverts.isShowAd_LookALL) {
        const platform::DateTime now = platform::DateTime::Now();
        // The day is packed into one number: 2030-03-07 gives 20300000 + 300 + 7 = 20300307.
        m_zaixianjl.init(camera->transform(), now.Year() * 10000 + now.Month() * 100 + now.Day());
    }
    // The title may have been entered before the subscription above, and that change would then be
    // missed, so the handler is run once by hand.
    if (gm->state() == SkiGameManager::State::Title) OnStateChanged(int(SkiGameManager::State::Title));
}

// States named in neither branch leave the panels as they are.
void DailyRewards::OnStateChanged(int state) {
    using S = SkiGameManager::State;
    GUITransitionAnimator* button = m_day7reward.ButtonPanel();
    if (state == int(S::Title)) {
        m_zaixianjl.show();
        if (button) button->Show();
    } else if (state == int(S::Spawning) || state == int(S::FreeMapSpawning) || state == int(S::Shop) ||
               state == int(S::FreeMap)) {
        m_zaixianjl.hide();
        if (button) button->Hide();
    }
}

// The first booster whose object name matches exactly gets the count on top of what is held, so 3
// held and 2 added make 5. An unknown name changes nothing and is logged.
void DailyRewards::AddBoosters(const std::string& boosterName, int count) {
    const ItemManager* items = ItemManager::Instance();
    if (items)
        for (const auto& ref : items->boosters)
            if (Booster* booster = ref.Get(); booster && booster->gameObject().name() == boosterName) {
                booster->SetCurrentCount(booster->CurrentCount() + count);
                return;
            }
    engine::Debug::LogWarning("DailyRewards: no booster named " + boosterName + "; nothing was added");
}

bool DailyRewards::PopupShowing() { return zaixianjlbutton::zaixianIsShow || day7button::day7IsShow; }
