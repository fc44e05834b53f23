#include "publisher/GUIFlyChestReward.h"

#include "publisher/KarvexSDKManager.h"
#include "publisher/VideoOffer.h"

#include "core/SkiGameManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "persistence/GameState.h"

#include <cmath>
#include <cstdlib>
#include <string>

void GUIFlyChestReward::Fields(engine::FieldVisitor& f) {
    f("transitionAnimator", transitionAnimator);
    f("okayButton", okayButton);
    f("remindemeButton", remindemeButton);
    f("videoButton", videoButton);
    f("ShowOKButton", ShowOKButton);
}

void GUIFlyChestReward::Awake() {
    if (GUIButton* b = okayButton.Get()) b->OnClick.Add(this, &GUIFlyChestReward::Okay);
    if (GUIButton* b = remindemeButton.Get()) b->OnClick.Add(this, &GUIFlyChestReward::Close);
    if (GUIButton* b = videoButton.Get()) {
        m_videoScale = b->transform().localScale();
        b->OnClick.Add(this, &GUIFlyChestReward::showVideo);
    }
}

void GUIFlyChestReward::Start() {
    // The online delay must be a plain number of seconds; anything else keeps the default.
    const std::string text = KarvexSDKManager::GetUMOnlineParams("BTNShow", "1.5");
    char* end = nullptr;
    const float seconds = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0.f || seconds > 60.f)
        engine::Debug::LogWarningF("GUIFlyChestReward: the online \"BTNShow\" \"{}\" is not a number of seconds; {} it is",
                                   text, ShowOKButton);
    else
        ShowOKButton = seconds;
}

bool GUIFlyChestReward::IsShowing() const {
    const GUITransitionAnimator* panel = transitionAnimator.Get();
    return panel && panel->IsShowing();
}

void GUIFlyChestReward::ResetClock() {
    m_stateTimer = showOKTime = 0.f;
    m_lastUpdateTime = 0.0;
}

void GUIFlyChestReward::Open() {
    ResetClock();
    if (GUIButton* ok = okayButton.Get()) ok->gameObject().SetActive(false);
    if (GUITransitionAnimator* panel = transitionAnimator.Get()) panel->Show();
}

void GUIFlyChestReward::PutOffNextChest() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) {
        gm->CanFlyChest = false;
        gm->FlyTime += kPutOff;
    }
}

void GUIFlyChestReward::Okay() {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!IsShowing() || !gm || !gm->showingFlyChest()) return;
    ResetClock();
    gm->IncrementCollectableCount(kCoins);
    gm->CoinGetPlaying += kCoins;
    gm->SetShowingFlyChest(false);
    transitionAnimator->Hide();
    PutOffNextChest();
}

void GUIFlyChestReward::Close() {
    ResetClock();
    if (!IsShowing()) return;
    if (SkiGameManager* gm = SkiGameManager::Instance(); gm && gm->showingFlyChest()) gm->SetShowingFlyChest(false);
    transitionAnimator->Hide();
}

void GUIFlyChestReward::showVideo() {
    VideoOffer::Show([ref = engine::Ref<GUIFlyChestReward>(this)](bool watched) {
        if (GUIFlyChestReward* window = ref.Get()) window->OnVideo(watched);
    });
}

// A video not watched to its end leaves the window open, so the 100 coins can still be taken.
void GUIFlyChestReward::OnVideo(bool watched) {
    SkiGameManager* gm = SkiGameManager::Instance();
    // A video that ends after the window went (the back key, a new run) grants nothing.
    if (!watched || !IsShowing() || !gm || !gm->showingFlyChest()) return;
    ResetClock();
    gm->IncrementCollectableCount(kVideoCoins);
    gm->CoinGetPlaying += kVideoCoins;
    gm->CoinGetPlayingMultiplier = true;
    PutOffNextChest();
    transitionAnimator->Hide();
    gm->SetShowingFlyChest(false);
    if (GameState::IsInstantiated()) GameState::Save();
}

void GUIFlyChestReward::Update() {
    if (!IsShowing()) return;
    // The window belongs to its stopped run: the back key or anything else that left it takes it away.
    if (const SkiGameManager* gm = SkiGameManager::Instance(); gm && !gm->showingFlyChest()) {
        ResetClock();
        transitionAnimator->Hide();
        return;
    }
    const double now = engine::Time::realtimeSinceStartup();
    const float dt = m_lastUpdateTime > 0.0 ? float(now - m_lastUpdateTime) : 0.f;
    m_lastUpdateTime = now;
    m_stateTimer += dt;
    showOKTime += dt;
    if (GUIButton* ok = okayButton.Get()) {
        const bool show = showOKTime >= ShowOKButton;
        if (ok->gameObject().activeSelf() != show) ok->gameObject().SetActive(show);
    }
    // The video button breathes by an eighth of its rest scale.
    if (GUIButton* b = videoButton.Get())
        b->transform().SetLocalScale(m_videoScale * (1.f + 0.125f * std::sin(4.f * m_stateTimer)));
}
