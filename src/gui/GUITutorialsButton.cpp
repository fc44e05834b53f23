/*
 * Keeps no toggle state of its own: whether the help counts as on is read from the panel's
 * IsShowing(), by Update for the two sprites as well, so the button follows when the panel is
 * closed some other way.
 */
#include "gui/GUITutorialsButton.h"

#include "gui/GUITutorials.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"

void GUITutorialsButton::Fields(engine::FieldVisitor& f) {
    GUIToggleButton::Fields(f);
    f("gameManager", gameManager);
}

bool GUITutorialsButton::Toggled() const {
    const GUITutorials* tutorials = GUITutorials::Instance();
    return tutorials && tutorials->IsShowing();
}

void GUITutorialsButton::SetToggled(bool value) {
    SkiGameManager* gm = gameManager.Get();
    GUITutorials* tutorials = GUITutorials::Instance();
    if (!tutorials || (gm && gm->panduanPingbi())) return;
    if (!value) {
        // Cleared before Hide, which returns early and leaves the flag alone when the panel is not
        // showing.
        isShowHelp = false;
        tutorials->Hide();
        return;
    }
    isShowHelp = true;
    ManagerLinks::Get().scoring.showChallengeScreen(false);
    if (gm) {
        gm->SetShowLeaderboardGUI(false);
        gm->SetShowSettingsGUI(false);
        gm->SetShowOtherGamesGUI(false);
        gm->SetShowAboutGUI(false);
    }
    tutorials->Show();
}

void GUITutorialsButton::Update() {
    const bool on = Toggled();
    if (auto* active = activeSprite.Get()) active->SetActive(on);
    if (auto* inactive = inactiveSprite.Get()) inactive->SetActive(!on);
}
