/*
 * Handles a click that begins a run with credits switched on. Popup and start-button checks can
 * refuse the click; an unlocked slope starts at once, and a locked one goes through a slope change
 * and a short coroutine to the same start.
 */
#include "gui/GUICreditsButton.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "gui/GUIStartButton.h"
#include "scoring/AchievementManager.h"
#include "world/SecondarySpawners.h"

#include "engine/Log.h"

void GUICreditsButton::Fields(engine::FieldVisitor& f) { GUIButton::Fields(f); f("gameManager", gameManager); }

void GUICreditsButton::Click(engine::Vector3) {
    // Reports each click of the credits button, before the popup guard.
    engine::Debug::Log("++++++++++++++enter");
    SkiGameManager* gm = gameManager.Get();
    if (!gm || gm->panduanPingbi()) return;
    if (GUIStartButton::isSend || gm->PopupEnabled()) {
        engine::Debug::Log("*********first return*************");
        return;
    }
    auto& items = ManagerLinks::Get().items;
    engine::Debug::Log(items.currentSlopeName());
    // An absent answer counts as unlocked; just a definite false takes the locked path.
    if (auto unlocked = items.slopeUnlocked(); !unlocked || *unlocked) {
        StartCreditsRun();
        return;
    }
    items.equipFirstSlope();
    if (AchievementManager* challenges = AchievementManager::Instance()) {
        // The active set is emptied and refilled after the first slope has been equipped.
        challenges->ClearActiveAchievements();
        challenges->PopulateActiveAchievements();
    }
    gm->SetStartButtonState(true);
    StartCoroutine(test(), "test");
}

void GUICreditsButton::StartCreditsRun() {
    if (SkiGameManager* gm = gameManager.Get()) gm->StartSkiing();
    if (CreditsSpawner* credits = CreditsSpawner::Instance()) credits->SetEnableSpawning(true);
}

engine::Routine GUICreditsButton::test() {
    // Waits kLockedStartDelay, 0.1 seconds, after the slope change before starting.
    co_await engine::WaitForSeconds(kLockedStartDelay);
    StartCreditsRun();
}
