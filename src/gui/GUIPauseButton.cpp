#include "gui/GUIPauseButton.h"

#include "core/SkiGameManager.h"


bool GUIPauseButton::Toggled() const {
    const SkiGameManager* gm = SkiGameManager::Instance();
    return gm && gm->Paused();
}

void GUIPauseButton::SetToggled(bool value) {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return;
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
}

void GUIPauseResumeButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (gm && gm->Paused())
        if (auto* pause = pauseButton.Get()) pause->Click(engine::Vector3(0.f));
}
