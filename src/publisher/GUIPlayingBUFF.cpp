#include "publisher/GUIPlayingBUFF.h"

#include "publisher/VideoOffer.h"

#include "core/SkiGameManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "items/ItemManager.h"

#include <cmath>

void GUIPlayingBUFF::Fields(engine::FieldVisitor& f) {
    f("transitionAnimator", transitionAnimator);
    f("closeButton", closeButton);
    f("videoButton", videoButton);
}

void GUIPlayingBUFF::Awake() {
    if (!s_instance) s_instance = this;
    if (GUIButton* b = closeButton.Get()) b->OnClick.Add(this, &GUIPlayingBUFF::Close);
    if (GUIButton* b = videoButton.Get()) {
        m_buttonScale = b->transform().localScale();
        b->OnClick.Add(this, &GUIPlayingBUFF::showVideo);
    }
}

void GUIPlayingBUFF::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

bool GUIPlayingBUFF::IsShowing() const {
    const GUITransitionAnimator* panel = transitionAnimator.Get();
    return panel && panel->IsShowing();
}

void GUIPlayingBUFF::Open() {
    GUITransitionAnimator* panel = transitionAnimator.Get();
    if (!panel) return;
    panel->Show();
    m_lastUpdateTime = 0.0;
    engine::Time::SetTimeScale(0.f);
}

void GUIPlayingBUFF::HideAndGoOn() {
    if (!IsShowing()) return;
    transitionAnimator->Hide();
    engine::Time::SetTimeScale(1.f);
}

void GUIPlayingBUFF::Close() { HideAndGoOn(); }

void GUIPlayingBUFF::showVideo() {
    VideoOffer::Show([ref = engine::Ref<GUIPlayingBUFF>(this)](bool watched) {
        if (GUIPlayingBUFF* offer = ref.Get()) offer->OnVideo(watched);
    });
}

void GUIPlayingBUFF::OnVideo(bool watched) {
    // A video that ends after the offer was closed grants nothing: the buff belongs to that run.
    if (!watched || !IsShowing()) return;
    if (ItemManager* items = ItemManager::Instance()) {
        items->CreateInstanceByGame(kMagnetName);
        items->CreateInstanceByGame(kGoldName);
    } else {
        engine::Debug::LogError("GUIPlayingBUFF: no item manager; the buff is not given");
    }
    HideAndGoOn();
}

void GUIPlayingBUFF::Update() {
    if (!IsShowing()) return;
    // The run left its start another way (the pause, the back key): the offer goes, and the state
    // that took over keeps the time scale it set.
    if (const SkiGameManager* gm = SkiGameManager::Instance();
        gm && gm->state() != SkiGameManager::State::Spawning && gm->state() != SkiGameManager::State::Playing) {
        transitionAnimator->Hide();
        return;
    }
    const double now = engine::Time::realtimeSinceStartup();
    if (m_lastUpdateTime > 0.0) m_stateTimer += 2.f * float(now - m_lastUpdateTime);
    m_lastUpdateTime = now;
    if (GUIButton* b = videoButton.Get()) {
        // The rest scale of the template stands for the offer's 0.2; the pulse adds a tenth of it.
        const float pulse = 1.f + 0.1f * std::sin(3.f * m_stateTimer);
        b->transform().SetLocalScale(m_buttonScale * pulse);
    }
}
