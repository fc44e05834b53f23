/*
 * Hides the game manager's own panels through its setters and the remaining screens through
 * ManagerLinks; without a game manager it hides nothing.
 */
#include "publisher/PublisherMenus.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"

void CloseMenuScreens() {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return;
    if (gm->ShowOtherGamesGUI()) gm->SetShowOtherGamesGUI(false);
    gm->SetShowLeaderboardGUI(false);
    if (gm->ShowAboutGUI()) gm->SetShowAboutGUI(false);
    ManagerLinks::Get().scoring.showChallengeScreen(false);
    ManagerLinks::Get().screens.hideTutorials();
}
