/*
 * Toggles the challenges screen from a single button. The open state is not stored here but read
 * from AchievementManager, so the two images and the back key follow the screen even when
 * something other than this button closes it.
 */
#include "gui/GUIAchievementsButton.h"

#include "gui/GUIAchievements.h"
#include "gui/GUITutorials.h"

#include "core/SkiGameManager.h"
#include "persistence/GameState.h"
#include "scoring/AchievementManager.h"
#include "scoring/LevelManager.h"

namespace {
bool ScreenOpen() {
    const AchievementManager* manager = AchievementManager::Instance();
    return manager && manager->ShowGUI();
}
}  // namespace

void GUIAchievementsButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("activeImage", activeImage);
    f("inactiveImage", inactiveImage);
    f("gameManager", gameManager);
}

// While panduanPingbi() returns true the click is dropped whole, base Click included. The open
// state is read once, before anything changes, so both managers receive the same new value.
void GUIAchievementsButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = gameManager.Get();
    if (gm && gm->panduanPingbi()) return;
    const bool wasOpen = ScreenOpen();
    if (!wasOpen) {
        // The screen shows the profile as stored, and opens alone over the title.
        GameState::Synchronise();
        if (gm) {
            gm->SetShowSettingsGUI(false);
            gm->SetShowLeaderboardGUI(false);
            gm->SetShowOtherGamesGUI(false);
            gm->SetShowAboutGUI(false);
        }
        if (GUITutorials* tutorials = GUITutorials::Instance()) tutorials->Hide();
    }
    if (AchievementManager* manager = AchievementManager::Instance()) manager->SetShowGUI(!wasOpen);
    if (LevelManager* levels = LevelManager::Instance()) levels->SetShowGUI(!wasOpen);
    // Asks again instead of using !wasOpen: without an AchievementManager the screen counts as
    // closed, and the images must show that.
    ShowImages(ScreenOpen());
    GUIButton::Click(position);
}

void GUIAchievementsButton::OnEnable() {
    GUIButton::OnEnable();
    if (auto* image = activeImage.Get()) image->SetActive(false);
}

void GUIAchievementsButton::Update() { ShowImages(ScreenOpen()); }

// Runs every frame from Update, so SetActive is called only when an image's state really differs.
void GUIAchievementsButton::ShowImages(bool open) {
    if (auto* image = activeImage.Get(); image && image->activeSelf() != open) image->SetActive(open);
    if (auto* image = inactiveImage.Get(); image && image->activeSelf() == open) image->SetActive(!open);
    // The back key closes the screen it opened, rather than leaving the game.
    clickOnBackPress = open;
}
