/*
 * Opens and closes the about window through a flag that SkiGameManager keeps, and hides the button
 * where it is not wanted. The button holds no open state of its own: Toggled reads the manager's
 * flag and SetToggled writes it. The panel, when enabled, hides the objects tied to customer
 * service if that service is off.
 */
#include "gui/GUIAbout.h"

#include "core/Launcher.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "gui/GUITutorials.h"

void GUIAboutButton::Fields(engine::FieldVisitor& f) {
    GUIToggleButton::Fields(f);
    f("gameManager", gameManager);
}

bool GUIAboutButton::Toggled() const {
    const SkiGameManager* gm = gameManager.Get();
    return gm && gm->ShowAboutGUI();
}

void GUIAboutButton::SetToggled(bool value) {
    HideOnChannel();
    SkiGameManager* gm = gameManager.Get();
    // Without a manager, or while it blocks, the request is dropped and no window changes.
    if (!gm || gm->panduanPingbi()) return;
    gm->SetShowAboutGUI(value);
    if (!value) return;
    gm->SetShowOtherGamesGUI(false);
    gm->SetShowLeaderboardGUI(false);
    ManagerLinks::Get().scoring.showChallengeScreen(false);
    gm->SetShowSettingsGUI(false);
    if (GUITutorials* tutorials = GUITutorials::Instance()) tutorials->Hide();
}

void GUIAboutButton::Start() {
    GUIToggleButton::Start();
    HideOnChannel();
}

void GUIAboutButton::HideOnChannel() {
    if (!HiddenOnChannel(Launcher::CHANNELID)) return;
    gameObject().SetActive(false);
    if (auto* active = activeSprite.Get()) active->SetActive(false);
    if (auto* inactive = inactiveSprite.Get()) inactive->SetActive(false);
}

void GUIAboutButton::Update() {
    // Taken off the screen in its first frame; disabling it also withdraws it from the touches.
    gameObject().SetActive(false);
    if (!HiddenOnChannel(Launcher::CHANNELID)) UpdateToggled();
}

void GUIAboutPanel::Fields(engine::FieldVisitor& f) { f("HideObject", HideObject); }

void GUIAboutPanel::OnEnable() {
    // With the service open the objects keep the state they already have.
    if (ManagerLinks::Get().publisher.customerServiceOpen()) return;
    for (const auto& ref : HideObject)
        if (auto* object = ref.Get()) object->SetActive(false);
}
