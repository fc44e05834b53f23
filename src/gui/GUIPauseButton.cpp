/*
 * Turns taps on the pause button into changes of the game manager's state, which also decides
 * whether the button reads as toggled.
 */
#include "gui/GUIPauseButton.h"

#include "core/SkiGameManager.h"


void GUIPauseButton::Fields(engine::FieldVisitor& f) {
    GUIToggleButton::Fields(f);
    f("gameManager", gameManager);
}

bool GUIPauseButton::Toggled() const {
    const SkiGameManager* gm = gameManager.Get();
    return gm && gm->Paused();
}

void GUIPauseButton::SetToggled(bool value) {
    SkiGameManager* gm = gameManager.Get();
    if (!gm) return;
    // An open prompt is closed on every tap, and the tap still goes on to the confirmation or the
    // pause.
    if (gm->ShowPromptGUI()) gm->SetShowPromptGUI(false);
    if (gm->ShowBackMenu()) {
        gm->SetShowBackMenu(false);
    } else {
        gm->SetPaused(value);
    }
    // Every n-th tap that asks to pause brings an interstitial, whether or not the pause took effect.
    if (value) gm->adverts.OnPausePressed();
}

void GUIPauseResumeButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("pauseButton", pauseButton);
    f("gameManager", gameManager);
}

// Hands the click to the pause button instead of unpausing here, so both buttons share one path.
void GUIPauseResumeButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    const SkiGameManager* gm = gameManager.Get();
    if (gm && gm->Paused())
        if (auto* pause = pauseButton.Get()) pause->Click(engine::Vector3(0.f));
}
