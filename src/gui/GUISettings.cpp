/*
 * Connects the settings controls to state held by the game manager, the sound manager, the
 * material manager and the player preferences. The switches keep no copy of their own: Toggled
 * reads the owner each time and SetToggled writes to it, so a change made elsewhere shows too.
 * Where an owner is missing, the switch reads as off and a click changes nothing. The sound,
 * graphics and challenge switches end a change with Keep.
 */
#include "gui/GUISettings.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "platform/PublisherSdk.h"
#include "platform/PlayerPrefs.h"
#include "world/MaterialManager.h"

#include <algorithm>
#include <cctype>

namespace {
// A setting the player changes is written out at once: a game closed right after still has it.
void Keep() { platform::PlayerPrefs::Save(); }
}  // namespace

void GUISettings::OnEnable() {
    engine::TextMesh* text = _deviceIdText.Get();
    if (!text) return;
    std::string id = platform::PublisherSdk::Get().DeviceId();
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    text->text = id;
}

void GUISettingsButton::Fields(engine::FieldVisitor& f) {
    GUIToggleButton::Fields(f);
    f("gameManager", gameManager);
}

bool GUISettingsButton::Toggled() const {
    const SkiGameManager* gm = gameManager.Get();
    return gm && gm->ShowSettingsGUI();
}

// While panduanPingbi() holds, neither opening nor closing goes through. Closing stops after the
// flag is cleared; only opening also puts the other windows away.
void GUISettingsButton::SetToggled(bool value) {
    SkiGameManager* gm = gameManager.Get();
    if (!gm || gm->panduanPingbi()) return;
    gm->SetShowSettingsGUI(value);
    if (!value) return;
    // The settings take the screen from the other menu windows.
    gm->SetShowOtherGamesGUI(false);
    gm->SetShowLeaderboardGUI(false);
    ManagerLinks::Get().scoring.showChallengeScreen(false);
    gm->SetShowAboutGUI(false);
}

// Reads the state every frame, so the sprites also follow a close that did not come from this
// button.
void GUISettingsButton::Update() {
    const bool showing = Toggled();
    if (auto* on = activeSprite.Get()) on->SetActive(showing);
    if (auto* off = inactiveSprite.Get()) off->SetActive(!showing);
}

void GUISettingsCloseButton::Fields(engine::FieldVisitor& f) { GUIButton::Fields(f); f("gameManager", gameManager); }

void GUISettingsCloseButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    if (SkiGameManager* gm = gameManager.Get()) gm->SetShowSettingsGUI(false);
}

bool GUIMusicButton::Toggled() const {
    const SoundManager* sound = SoundManager::Instance();
    return sound && sound->MusicEnabled();
}

void GUIMusicButton::SetToggled(bool value) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->SetMusicEnabled(value);
        Keep();
    }
}

bool GUISFXButton::Toggled() const {
    const SoundManager* sound = SoundManager::Instance();
    return sound && sound->SFXEnabled();
}

void GUISFXButton::SetToggled(bool value) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->SetSFXEnabled(value);
        Keep();
    }
}

bool GUIHDGraphicsButton::Toggled() const {
    const MaterialManager* materials = MaterialManager::Instance();
    return materials && materials->HDEnabled();
}

// The argument is ignored and the current quality is flipped, so two calls with the same value end
// where they began.
void GUIHDGraphicsButton::SetToggled(bool) {
    if (MaterialManager* materials = MaterialManager::Instance()) {
        materials->SetHDEnabled(!materials->HDEnabled());
        Keep();
    }
}

void GUIHDGraphicsButton::OnEnable() {
    // Without HD support the button switches its own object off and skips the base class's
    // enabling work.
    if (!MaterialManager::CanEnableHD()) {
        gameObject().SetActive(false);
        return;
    }
    GUIToggleButton::OnEnable();
}

// The stored value has the opposite sense: 1 means hide. A player who never touched the switch
// gets the default 0, which reads as on.
bool GUIAutoShowChallengesButton::Toggled() const {
    return platform::PlayerPrefs::GetInt(kHideStartChallenges, 0) == 0;
}

void GUIAutoShowChallengesButton::SetToggled(bool value) {
    // Switching off writes 1, which Toggled then reads back as false.
    platform::PlayerPrefs::SetInt(kHideStartChallenges, value ? 0 : 1);
    Keep();
}
