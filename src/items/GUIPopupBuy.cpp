/*
 * Offers a refill of one booster, plays a rewarded video on request and grants the refill when it
 * was watched to the end. Offer notes the booster and opens the panel, the video's answer comes
 * back through OnVideo, and ADGetPopupItem adds to the noted booster and saves. Closing the panel
 * and telling the game manager go together, because the manager's PopupBuy state is what keeps it
 * open.
 */
#include "items/GUIPopupBuy.h"

#include "items/ItemLinks.h"

#include "core/SkiGameManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "persistence/GameState.h"

#include <cmath>

void GUIPopupBuy::Fields(engine::FieldVisitor& f) {
    f("remindMeButton", remindMeButton);
    f("transitionAnimator", transitionAnimator);
    f("GetHuojian", GetHuojian);
    f("GetHuojianBtn", GetHuojianBtn);
    f("GetBlue", GetBlue);
    f("GetBlueBtn", GetBlueBtn);
}

void GUIPopupBuy::Start() {
    if (GUIButton* b = remindMeButton.Get()) b->OnClick.Add(this, &GUIPopupBuy::RemindMe);
    for (GUIButton* b : {GetHuojianBtn.Get(), GetBlueBtn.Get()}) {
        if (!b) continue;
        // Handlers already on the button are dropped, so one touch asks for one video.
        b->OnClick.Clear();
        b->OnClick.Add(this, &GUIPopupBuy::ADGetGoods);
    }
}

bool GUIPopupBuy::IsShowing() const {
    const GUITransitionAnimator* panel = transitionAnimator.Get();
    return panel && panel->IsShowing();
}

void GUIPopupBuy::Offer(Booster& booster) {
    for (engine::GameObject* offer : {GetBlue.Get(), GetHuojian.Get()})
        if (offer) offer->SetActive(false);
    if (dynamic_cast<Booster_Mount*>(&booster)) {
        if (engine::GameObject* offer = GetHuojian.Get()) offer->SetActive(true);
        m_offered = &booster;
    } else if (dynamic_cast<Booster_Ignition*>(&booster)) {
        if (engine::GameObject* offer = GetBlue.Get()) offer->SetActive(true);
        m_offered = &booster;
    }
    if (GUITransitionAnimator* panel = transitionAnimator.Get()) panel->Show();
}

void GUIPopupBuy::RemindMe() {
    if (!IsShowing()) return;
    // IsShowing has proved the animator present, so it is used here without a test.
    transitionAnimator->Hide();
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetShowingPopupBuy(false);
}

void GUIPopupBuy::ADGetGoods() {
    // The answer comes later, perhaps after the popup is destroyed, so a Ref is captured and
    // tested instead of a bare this.
    ItemLinks::Get().showRewardedVideo([ref = engine::Ref<GUIPopupBuy>(this)](bool watched) {
        if (GUIPopupBuy* popup = ref.Get()) popup->OnVideo(watched);
    });
}

void GUIPopupBuy::OnVideo(bool watched) {
    if (!watched) {
        // Reports a video that was closed before its end: nothing is granted.
        engine::Debug::Log("------------> show video unsuccess,maybe exit the video");
        return;
    }
    // A video that ends after the popup was closed grants nothing.
    if (!IsShowing()) return;
    transitionAnimator->Hide();
    ADGetPopupItem();
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->SetShowingPopupBuy(false);
}

void GUIPopupBuy::ADGetPopupItem() {
    if (Booster* booster = m_offered.Get()) {
        const int added = booster->gameObject().name() == kPocketRocketName ? 1 : 2;
        booster->SetCurrentCount(booster->CurrentCount() + added);
    }
    if (GameState::IsInstantiated()) GameState::Save();
}

void GUIPopupBuy::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    // Real time keeps the pulse moving while the run stands still. The first frame just sets the
    // starting point, or the timer would jump by the whole time since startup.
    if (m_lastUpdateTime > 0.0) m_stateTimer += float(now - m_lastUpdateTime);
    m_lastUpdateTime = now;
    if (!IsShowing()) return;
    // The run left the popup another way (the back key): the popup goes with it.
    if (const SkiGameManager* gm = SkiGameManager::Instance(); gm && gm->state() != SkiGameManager::State::PopupBuy) {
        transitionAnimator->Hide();
        return;
    }
    UpdateButtonPulsing(GetHuojianBtn.Get(), 3.f, 0.1f);
    UpdateButtonPulsing(GetBlueBtn.Get(), 3.f, 0.1f);
}

// The video buttons breathe by a tenth about a rest shape half as tall again as wide.
void GUIPopupBuy::UpdateButtonPulsing(GUIButton* node, float period, float amount) {
    if (!node) return;
    // With an amount of 0.1 the width runs from 0.9 to 1.1 and the height from 1.35 to 1.65.
    const float a = 1.f + amount * std::sin(m_stateTimer * period);
    node->transform().SetLocalScale(engine::Vector3(a, 1.5f * a, a));
}
