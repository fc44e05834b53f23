/*
 * Passes the buttons for leaving on to the game manager, which holds the state of the screens. The
 * home button may only raise the back menu; GUIBackMenu then ends the run, and GUIBackMenuCancel
 * closes the question. Without a manager these clicks change no screen. Quitting needs no manager
 * and works on the game state and the application directly.
 */
#include "gui/GUIHomeButton.h"

#include "core/SkiGameManager.h"
#include "persistence/GameState.h"

#include "engine/Application.h"
#include "engine/Log.h"

void GUIHomeButton::Fields(engine::FieldVisitor& f) { GUIButton::Fields(f); f("gameManager", gameManager); }
void GUIBackMenu::Fields(engine::FieldVisitor& f) { GUIButton::Fields(f); f("gameManager", gameManager); }
void GUIBackMenuCancel::Fields(engine::FieldVisitor& f) { GUIButton::Fields(f); f("gameManager", gameManager); }
void GUICancel::Fields(engine::FieldVisitor& f) { GUIButton::Fields(f); f("gameManager", gameManager); }

// The home button's interstitial follows counted clicks (the game manager's advert schedule).
void GUIHomeButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    SkiGameManager* gm = gameManager.Get();
    if (!gm) return;
    if (gm->ShowPromptGUI()) gm->SetShowPromptGUI(false);
    // The shop is tested first: when it is open over a finished run, this press only closes it and
    // the next one goes to the title.
    if (gm->ShowShop())
        gm->SetShowShop(false);
    else if (gm->Finished())
        gm->Restart(SkiGameManager::RestartMode::Title);
    else
        gm->SetShowBackMenu(true);
    gm->adverts.OnHomePressed();
}

void GUIBackMenu::Click(engine::Vector3) {
    SkiGameManager* gm = gameManager.Get();
    if (!gm) return;
    ManagerLinks::Get().publisher.sendEvent("GAME_END", 1);
    Deactivate();
    gm->Restart(SkiGameManager::RestartMode::Title);
}

void GUIBackMenuCancel::Click(engine::Vector3) {
    SkiGameManager* gm = gameManager.Get();
    if (gm && gm->ShowBackMenu()) gm->SetShowBackMenu(false);
}

void GUIQuit::Click(engine::Vector3) {
    engine::Debug::Log("GUIQuit: saving and leaving");
    // The save has to come before Quit, and there is nothing to save while no game state exists.
    if (GameState::IsInstantiated()) GameState::Save();
    engine::Application::Quit();
}

void GUICancel::Click(engine::Vector3) {
    SkiGameManager* gm = gameManager.Get();
    // Does nothing unless the quit prompt is up, so a stray click leaves the manager's state
    // alone.
    if (gm && gm->ShowQuitGUI()) gm->SetShowQuitGUI(false);
}
