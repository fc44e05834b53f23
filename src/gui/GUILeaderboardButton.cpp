/*
 * Drives two buttons around the results board. The title's button flips the board through the game
 * manager, and its Update reads that state back every frame, so the images follow the board
 * however it was opened or closed. The online button starts a sign-in and waits for the answer on
 * the static event SocialManager::OnAuthenticate, which it must leave before it is destroyed.
 */
#include "gui/GUILeaderboardButton.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "gui/GUILeaderboard.h"
#include "persistence/GameState.h"
#include "scoring/SocialManager.h"

#include "engine/tween/Tween.h"

void GUILeaderboardButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("activeImage", activeImage);
    f("inactiveImage", inactiveImage);
    f("gameManager", gameManager);
}

void GUILeaderboardButton::Click(engine::Vector3 position) {
    SkiGameManager* gm = gameManager.Get();
    // While panduanPingbi() holds, the click is dropped before the base class sees it, so nothing
    // changes.
    if (!gm || gm->panduanPingbi()) return;
    GUIButton::Click(position);
    const bool showing = gm->ShowLeaderboardGUI();
    if (!showing) {
        // The board takes the screen from the other menu windows.
        if (GameState::IsInstantiated()) GameState::Synchronise();
        auto& links = ManagerLinks::Get();
        links.scoring.showChallengeScreen(false);
        gm->SetShowSettingsGUI(false);
        gm->SetShowOtherGamesGUI(false);
        gm->SetShowAboutGUI(false);
        links.screens.hideTutorials();
    }
    // Set before the board is switched on, so the flag is already in place when it opens.
    GUILeaderboard::isShowOnline = false;
    gm->SetShowLeaderboardGUI(!showing);
    if (auto* on = activeImage.Get()) on->SetActive(!showing);
    if (auto* off = inactiveImage.Get()) off->SetActive(showing);
}

void GUILeaderboardButton::OnEnable() {
    GUIButton::OnEnable();
    if (auto* on = activeImage.Get()) on->SetActive(false);
}

void GUILeaderboardButton::Update() {
    const SkiGameManager* gm = gameManager.Get();
    const bool showing = gm && gm->ShowLeaderboardGUI();
    if (auto* on = activeImage.Get()) on->SetActive(showing);
    if (auto* off = inactiveImage.Get()) off->SetActive(!showing);
}

// ---------------------------------------------------------------- the online panel's button

void GUISocialLeaderboardButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("failSound", failSound);
}

void GUISocialLeaderboardButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    SocialManager* social = SocialManager::Instance();
    if (!social) return;
    // Removing first keeps one subscription however often the button is clicked; adding before
    // Authenticate means an answer given during that call is still heard.
    SocialManager::OnAuthenticate.Remove(this);
    SocialManager::OnAuthenticate.Add(this, [this](bool success) { OnAuthenticate(success); });
    social->Authenticate(true);
}

void GUISocialLeaderboardButton::OnAuthenticate(bool success) {
    SocialManager::OnAuthenticate.Remove(this);
    StopShaking();
    if (success) return;
    engine::Tween::ShakeRotation(gameObject(), engine::Vector3(0.f, 0.f, kShakeDegrees), kShakeSeconds);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(failSound.Get());
}

void GUISocialLeaderboardButton::StopShaking() {
    // The tween stops before the rotation is reset, or a running shake could tilt the button
    // again.
    engine::Tween::Stop(gameObject());
    transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
}

void GUISocialLeaderboardButton::OnEnable() {
    GUIButton::OnEnable();
    StopShaking();
}

void GUISocialLeaderboardButton::OnDestroy() { SocialManager::OnAuthenticate.Remove(this); }
