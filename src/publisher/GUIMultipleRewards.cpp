/*
 * Runs one coin offer from showing to payout. SetCoinNextText stores the count and factor, Show
 * brings in the panel and switches the button on, and a click hands VideoOffer a callback that
 * ends in OnVideo, which pays the stored product and saves. The button's active state doubles as
 * the mark that the offer is still open, so Show has to run before an offer can pay. Update makes
 * the button pulse.
 */
#include "publisher/GUIMultipleRewards.h"

#include "publisher/VideoOffer.h"

#include "core/SkiGameManager.h"
#include "engine/Time.h"
#include "persistence/GameState.h"

#include <cmath>
#include <string>

void GUIMultipleRewards::Fields(engine::FieldVisitor& f) {
    f("TransitionAnimator", TransitionAnimator);
    f("OKButton", OKButton);
    f("OKButtonText", OKButtonText);
    f("OKButtonText2", OKButtonText2);
    f("CoinText", CoinText);
}

void GUIMultipleRewards::Awake() {
    if (!s_instance) s_instance = this;
    // The scale is read before Update first changes it, so the pulse stays relative to the
    // authored size.
    if (GUIButton* button = OKButton.Get()) {
        m_buttonScale = button->transform().localScale();
        button->OnClick.Add(this, &GUIMultipleRewards::OnClick);
    }
}

void GUIMultipleRewards::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

bool GUIMultipleRewards::IsShowing() const {
    const GUITransitionAnimator* panel = TransitionAnimator.Get();
    return panel && panel->IsShowing();
}

// For 120 and 3 the texts read 120 and 360; a multiple other than 2 gets the triple caption.
void GUIMultipleRewards::SetCoinNextText(int count, int multiple) {
    if (engine::TextMesh* coins = CoinText.Get()) coins->text = std::to_string(count);
    if (engine::TextMesh* offered = OKButtonText.Get()) offered->text = std::to_string(multiple * count);
    if (engine::TextMesh* caption = OKButtonText2.Get()) caption->text = multiple == 2 ? "双倍奖励" : "三倍奖励";
    m_Count = count;
    m_Multiple = multiple;
}

void GUIMultipleRewards::Show() {
    if (GUITransitionAnimator* panel = TransitionAnimator.Get()) panel->Show();
    if (GUIButton* button = OKButton.Get()) button->gameObject().SetActive(true);
    m_lastUpdateTime = 0.0;
}

void GUIMultipleRewards::Hide() {
    if (IsShowing()) TransitionAnimator->Hide();
}

void GUIMultipleRewards::OnClick() {
    // The callback holds a Ref, since the video may end after this object is destroyed.
    VideoOffer::Show([ref = engine::Ref<GUIMultipleRewards>(this)](bool watched) {
        if (GUIMultipleRewards* offer = ref.Get()) offer->OnVideo(watched);
    });
}

void GUIMultipleRewards::OnVideo(bool watched) {
    GUIButton* button = OKButton.Get();
    // A video that ends after the results screen went, or a second one, grants nothing.
    if (!watched || !IsShowing() || !button || !button->gameObject().activeSelf()) return;
    const int granted = m_Count * m_Multiple;
    SetCoinNextText(granted, m_Multiple);
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->IncrementCollectableCount(granted);
    if (GameState::IsInstantiated()) GameState::Save();
    // Switching the button off is what makes OnVideo refuse a second payout.
    button->gameObject().SetActive(false);
}

void GUIMultipleRewards::Update() {
    if (!IsShowing()) return;
    const double now = engine::Time::realtimeSinceStartup();
    // Real time keeps the pulse going while the game is stopped. The first frame after Show only
    // notes the time, so hidden time adds no jump.
    if (m_lastUpdateTime > 0.0) m_stateTimer += 2.f * float(now - m_lastUpdateTime);
    m_lastUpdateTime = now;
    if (GUIButton* button = OKButton.Get())
        button->transform().SetLocalScale(m_buttonScale * (0.9f + 0.1f * std::sin(3.f * m_stateTimer)));
}
