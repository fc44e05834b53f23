/*
 * Offers a caught skier another life for a watched video and carries out the player's choice. The
 * offer's popup is made once and reused: showing it restarts a countdown, and the timer's ticks
 * lower the number until the close button replaces it. The video button revives the skier from the
 * video's callback, while the close button finishes the run. Both act only while the game manager
 * is still in its Revive state, which keeps a late video or tap from touching a run that has moved
 * on.
 */
#include "publisher/revive.h"

#include "publisher/VideoOffer.h"

#include "core/SkiGameManager.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"

#include <string>

// ---------------------------------------------------------------- the offer

void revive::init(engine::GameObject* popupTemplate, engine::Transform& parent) {
    // Without a template the popup reference stays empty, so Showing() is false and
    // setShowRevive() returns at once.
    if (!popupTemplate) {
        engine::Debug::Log("revive: no popup template; a caught run finishes at once");
        return;
    }
    engine::GameObject* made = engine::Instantiate(*popupTemplate, &parent);
    m_guiRevive = made ? made->GetComponent<GUITransitionAnimator>() : nullptr;
    GUITransitionAnimator* popup = m_guiRevive.Get();
    if (!popup) {
        engine::Debug::LogError("revive: the popup template has no GUITransitionAnimator");
        return;
    }
    reviveOkButton = popup->m_revives.reviveOkButton.Get();
    reviveCloseButton = popup->m_revives.reviveCloseButton.Get();
    m_numberMesh = popup->m_revives.m_numberMesh.Get();
    if (GUIButton* ok = reviveOkButton.Get()) ok->Activate();
    ShowCloseButton(false);
    ShowNumber(true);
    // The timer is made here but started by setShowRevive(). Its callback holds this object's
    // address, so the offer must not be moved or copied elsewhere while the timer lives.
    m_timeControl = std::make_unique<timeControl>([this] { change(); }, 1.f);
}

bool revive::Showing() const {
    const GUITransitionAnimator* popup = m_guiRevive.Get();
    return popup && popup->IsShowing();
}

void revive::ShowNumber(bool visible) {
    if (engine::TextMesh* number = m_numberMesh.Get()) {
        number->gameObject().SetActive(visible);
        if (visible) number->text = std::to_string(m_number0);
    }
}

// The object's visibility and the button's activation change together, so a hidden close button
// does not stay active.
void revive::ShowCloseButton(bool visible) {
    GUIButton* close = reviveCloseButton.Get();
    if (!close) return;
    close->gameObject().SetActive(visible);
    if (visible)
        close->Activate();
    else
        close->Deactivate();
}

void revive::setShowRevive() {
    GUITransitionAnimator* popup = m_guiRevive.Get();
    if (!popup) return;
    popup->Show();
    if (GUIButton* ok = reviveOkButton.Get()) ok->Activate();
    ShowCloseButton(false);
    // Reset before ShowNumber(), which writes the current value into the text; the other order
    // would show the number left from the last offer.
    m_number0 = kCountdownFrom;
    ShowNumber(true);
    if (m_timeControl) {
        // A countdown may still be running from an earlier offer, as hiding the popup does not
        // stop it. It is stopped first so that the new one begins with a full second.
        if (m_timerRunning) m_timeControl->stop();
        m_timeControl->start();
        m_timerRunning = true;
    }
}

// The popup opens on 4 and the next four ticks show 3, 2, 1 and 0. The fifth tick finds 0, hides
// the number, brings the close button and stops the timer, so closing becomes possible after about
// five seconds.
void revive::change() {
    if (m_number0 > 0) {
        --m_number0;
        ShowNumber(true);
        return;
    }
    ShowNumber(false);
    // A popup already closed by a revive keeps its close button away: the run it offered to end
    // goes on.
    if (Showing()) ShowCloseButton(true);
    if (m_timeControl && m_timerRunning) {
        m_timeControl->stop();
        m_timerRunning = false;
    }
}

// The timer is left alone here: change() stops it when the count has run out, or setShowRevive()
// restarts it.
void revive::setHideRevive() {
    if (GUITransitionAnimator* popup = m_guiRevive.Get()) popup->Hide();
    if (GUIButton* ok = reviveOkButton.Get()) ok->Deactivate();
    if (GUIButton* close = reviveCloseButton.Get()) close->Deactivate();
}

void ReviveOffer::Awake() {
    // The first offer to wake stays the shared instance, but a later one still makes its own
    // popup.
    if (!s_instance) s_instance = this;
    m_revive.init(guiRevivePrefab.Get(), transform());
}

void ReviveOffer::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

// ---------------------------------------------------------------- the buttons

void ReviveOkbutton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    BuyItem();
}

// The callback is a static method, so the video's result does not depend on this button still
// existing.
void ReviveOkbutton::BuyItem() { VideoOffer::Show(&ReviveOkbutton::OnVideoAdsResult); }

namespace {
// The catalog's second chance: its form is the one a revive gives.
Item_SecondChance* SecondChanceItem() {
    // Returns the first match in catalog order, skipping empty sets, and null when there is no
    // manager or no such item.
    const ItemManager* items = ItemManager::Instance();
    if (!items) return nullptr;
    for (const auto& set : items->itemSets)
        if (const ItemSet* s = set.Get())
            for (const auto& item : s->items)
                if (auto* chance = dynamic_cast<Item_SecondChance*>(item.Get())) return chance;
    return nullptr;
}
}  // namespace

void ReviveOkbutton::OnVideoAdsResult(bool watched) {
    SkiGameManager* gm = SkiGameManager::Instance();
    // A video that ends after the offer went (a closed popup, a new run) revives nothing.
    if (!watched || !gm || gm->state() != SkiGameManager::State::Revive) return;
    // Optional: when the catalog has no such item, the revive still goes ahead.
    if (Item_SecondChance* chance = SecondChanceItem()) chance->Load2();
    gm->buyThenFuhuo();
    gm->secondChancePlayerPrefab.Reset();
    // Leaving the Revive state also makes a second result for the same offer fail the check above.
    gm->SetState(SkiGameManager::State::Paused);
    // The revived run comes back paused with game time stopped, so the skier does not move off at
    // once.
    engine::Time::SetTimeScale(0.f);
}

void ReviveCloseButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    SkiGameManager* gm = SkiGameManager::Instance();
    // The base click has already run by now; this check holds back only the end of the run.
    if (!gm || gm->panduanPingbi()) return;
    engine::Debug::Log("ReviveCloseButton: the run finishes");
    // Only the offer's own stopped game can be ended here, never a run that was revived.
    if (!IsActive() || gm->state() != SkiGameManager::State::Revive) return;
    gm->setHideRevive();
    // Normal speed returns before the finish begins, since the offer had stopped the game and the
    // finish would otherwise start with time standing still.
    engine::Time::SetTimeScale(1.f);
    gm->toFinish();
}
