#include "gui/GUIStartButton.h"

#include "core/SkiGameManager.h"

#include "engine/tween/Tween.h"


void GUIStartButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
}

void GUIStartButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || gm->ShowShop() || isSend || gm->PopupEnabled()) return;
    gm->IsFreeMap = false;
    auto& links = ManagerLinks::Get();
    // A locked slope starts no run. Until the shop can sell it, the button only shows the slope's
    // lock and price, with a nudge to say no.
    if (auto unlocked = links.items.slopeUnlocked(); unlocked && !*unlocked) {
        gm->SetStartButtonState(false);
        if (engine::GameObject* look = gm->m_jiesuosp.Get(); look && engine::Tween::Count(*look) == 0)
            engine::Tween::PunchPosition(*look, engine::Vector3(0.2f, 0.f, 0.f), 0.5f);
        GUIButton::Click(position);
        return;
    }
    GUIButton::Click(position);
    links.publisher.sendEvent("GAME_BEGIN", 1);
    Deactivate();
    gm->StartSkiing();
    if (auto* animator = transitionAnimator.Get()) animator->initialState = GUITransitionAnimator::InitialState::Visible;
}
