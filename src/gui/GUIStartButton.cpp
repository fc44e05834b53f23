#include "gui/GUIStartButton.h"

#include "core/SkiGameManager.h"


void GUIStartButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("transitionAnimator", transitionAnimator);
    f("gameManager", gameManager);
}

void GUIStartButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = gameManager.Get();
    // The start waits while another screen or popup has the player's attention.
    if (!gm || gm->ShowShop() || gm->ShowQuitGUI() || gm->panduanPingbi() || isSend || gm->PopupEnabled()) return;
    gm->IsFreeMap = false;
    auto& links = ManagerLinks::Get();
    // A locked slope starts no run: the button shows its lock and price, and opens the shop on it.
    if (auto unlocked = links.items.slopeUnlocked(); unlocked && !*unlocked) {
        gm->SetStartButtonState(false);
        // As its own click does: the shop is opening, and the button comes back with the title.
        if (auto* shop = dynamic_cast<GUIButton*>(gm->shopButton.Get())) shop->Deactivate();
        gm->SetShowShop(true);
        GUIButton::Click(position);
        return;
    }
    gm->adverts.ClearLocks();
    GUIButton::Click(position);
    links.publisher.sendEvent("GAME_BEGIN", 1);
    Deactivate();
    gm->StartSkiing();
    if (auto* animator = transitionAnimator.Get()) animator->initialState = GUITransitionAnimator::InitialState::Visible;
}
