#include "gui/GUIRestartButton.h"

#include "core/SkiGameManager.h"
#include "gui/GUIStartButton.h"

#include "engine/Log.h"

void GUIRestartButton::Fields(engine::FieldVisitor& f) { GUIButton::Fields(f); f("gameManager", gameManager); }

void GUIRestartButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = gameManager.Get();
    if (!gm || GUIStartButton::isSend || gm->PopupEnabled() || gm->ShowPromptGUI()) return;
    GUIButton::Click(position);
    engine::Debug::LogF("[GUIRestartButton] -> {}", SkiGameManager::StateName(gm->state()));
    const auto& sendEvent = ManagerLinks::Get().publisher.sendEvent;
    // A run abandoned from the pause ends here; a finished run sent its end when it finished.
    if (gm->state() == SkiGameManager::State::Paused) sendEvent("GAME_END", 1);
    sendEvent("GAME_BEGIN", 1);
    Deactivate();
    gm->Restart(SkiGameManager::RestartMode::QuickSki);
}
