/*
 * Runs the carousel of promoted games and the menu buttons around it. Awake copies the games that
 * have a store link on this platform into m_availableGames, and paging, links, sounds and the
 * badge all work from that list. Each page turn goes through Refresh, which swaps the picture,
 * restarts the delayed sound and marks the game as viewed. The panel holds at most one texture,
 * named by m_loadedTexture, and gives it back when it is disabled.
 */
#include "gui/GUIOtherGames.h"

#include "core/AppInfo.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "persistence/GameState.h"
#include "platform/UrlOpener.h"
#include "world/MaterialManager.h"

#include "engine/Log.h"
#include "engine/tween/Tween.h"

#include <algorithm>

namespace {
const engine::Vector3 kArrowPunch(0.5f, 0.5f, 0.5f);
constexpr float kArrowPunchSeconds = 0.5f;

// A game named "Foo" is stored under "Foo_banner_viewed", so renaming a game makes it count as not
// viewed again.
std::string ViewedKey(const std::string& name) { return name + GUIOtherGames::kViewedSuffix; }
}  // namespace

// ---------------------------------------------------------------- the carousel

void GUIOtherGames::GameInfo::Fields(engine::FieldVisitor& f) {
    f("name", name);
    f("sound", sound);
    f("textureName", textureName);
    f("breadcrumbTextureName", breadcrumbTextureName);
    f("iOSUrl", iOSUrl);
    f("googlePlayUrl", googlePlayUrl);
    f("amazonUrl", amazonUrl);
    f("nookUrl", nookUrl);
}

// Returns a reference, so the empty result is a static string that outlives the call. On a
// platform other than these two the link is empty, IsValid() fails and Awake leaves the game out
// of the carousel.
const std::string& GUIOtherGames::GameInfo::URL() const {
    static const std::string none;
    const std::string platform = AppInfo::PlatformName();
    if (platform == "Android") return googlePlayUrl;
    if (platform == "IPhonePlayer") return iOSUrl;
    return none;
}

void GUIOtherGames::Fields(engine::FieldVisitor& f) {
    f("games", games);
    f("initialGameIndex", initialGameIndex);
    f("image", image);
    f("linkButtons", linkButtons);
    f("leftButton", leftButton);
    f("rightButton", rightButton);
    f("soundDelay", soundDelay);
    f("transitionAnimator", transitionAnimator);
}

void GUIOtherGames::Methods(engine::MethodTable& m) { m("PlaySound", &GUIOtherGames::PlaySound); }

// Store links open in the player's browser: only web addresses are taken.
void GUIOtherGames::Validate(engine::FieldErrors& e) const {
    for (const GameInfo& game : games)
        for (const std::string* url : {&game.iOSUrl, &game.googlePlayUrl, &game.amazonUrl, &game.nookUrl})
            e.Require(url->empty() || platform::UrlOpener::IsWebLink(*url), "games",
                      "a store link must be an http or https address");
    e.Require(soundDelay >= 0.f, "soundDelay", "must not be negative");
}

void GUIOtherGames::Awake() {
    if (auto* left = leftButton.Get()) left->OnClick.Add(this, [this] { MoveLeft(); });
    if (auto* right = rightButton.Get()) right->OnClick.Add(this, [this] { MoveRight(); });
    for (const auto& ref : linkButtons)
        if (auto* button = ref.Get()) button->OnClick.Add(this, [this] { OpenLink(); });
    // Filtered once into copies: later changes to `games` do not reach the carousel.
    m_availableGames.clear();
    for (const GameInfo& game : games)
        if (game.IsValid()) m_availableGames.push_back(game);
}

void GUIOtherGames::Start() {
    m_gameIndex = std::clamp(initialGameIndex, 0, int(m_availableGames.size()) - 1);
    if (m_availableGames.empty()) m_gameIndex = -1;
}

// The index is -1 before Start has run and when no game is available; there is nothing to refresh
// then.
void GUIOtherGames::OnEnable() {
    if (m_gameIndex >= 0) Refresh();
}

// Cancels the pending sound so that it does not play after the panel has closed. Releasing the
// picture also clears m_loadedTexture, which makes the Refresh on the next enable load it again.
void GUIOtherGames::OnDisable() {
    CancelInvoke("PlaySound");
    ReleaseImage();
}

// Null stands for "no game", and callers must check for it. The pointer goes into
// m_availableGames, so it holds only until that list is rebuilt.
const GUIOtherGames::GameInfo* GUIOtherGames::Shown() const {
    if (m_gameIndex < 0 || m_gameIndex >= int(m_availableGames.size())) return nullptr;
    return &m_availableGames[size_t(m_gameIndex)];
}

// The picture before is given back before the next is taken, so paging keeps one texture loaded.
void GUIOtherGames::ReleaseImage() {
    if (m_loadedTexture.empty()) return;
    if (MaterialManager* materials = MaterialManager::Instance())
        if (auto* picture = image.Get()) materials->UnloadTexture(picture);
    m_loadedTexture.clear();
}

void GUIOtherGames::Refresh() {
    const GameInfo* game = Shown();
    if (!game) return;
    // Refreshing the same game keeps its texture. With a single game, paging comes back to it and
    // loads nothing.
    if (game->textureName != m_loadedTexture) {
        ReleaseImage();
        if (MaterialManager* materials = MaterialManager::Instance())
            if (auto* picture = image.Get()) {
                materials->UpdateTexture(picture, game->textureName);
                // Recorded only once the texture has really been requested, so that ReleaseImage
                // gives back no more than was taken.
                m_loadedTexture = game->textureName;
            }
    }
    // Each page turn restarts the delay, so quick paging plays only the sound of the game it stops
    // on.
    CancelInvoke("PlaySound");
    Invoke("PlaySound", soundDelay);
    // Being shown is enough to count as viewed; the link need not be opened.
    // GetNextBreadcrumbTextureName then passes this game over.
    if (GameState::IsInstantiated()) GameState::SetInt(ViewedKey(game->name), 1);
}

// With no game to show the arrows and links do nothing.
void GUIOtherGames::Page(int step, GUIButton* arrow) {
    const int count = int(m_availableGames.size());
    if (count == 0) return;
    // Adding count before the second remainder keeps the index from going negative. With 3 games,
    // left from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2; right from 2 gives 0.
    m_gameIndex = ((m_gameIndex + step) % count + count) % count;
    if (arrow) engine::Tween::PunchScale(arrow->gameObject(), kArrowPunch, kArrowPunchSeconds);
    Refresh();
}

void GUIOtherGames::MoveLeft() { Page(-1, leftButton.Get()); }
void GUIOtherGames::MoveRight() { Page(1, rightButton.Get()); }

void GUIOtherGames::OpenLink() {
    if (const GameInfo* game = Shown()) platform::UrlOpener::Open(game->URL());
}

// Looks the game up when the sound is due, not when it was scheduled.
void GUIOtherGames::PlaySound() {
    const GameInfo* game = Shown();
    if (!game) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(game->sound.Get());
}

// Without a game state nothing counts as viewed, so the first game with a badge picture is
// returned.
std::string GUIOtherGames::GetNextBreadcrumbTextureName() const {
    const bool state = GameState::IsInstantiated();
    for (const GameInfo& game : m_availableGames)
        if (!game.breadcrumbTextureName.empty() && (!state || GameState::GetInt(ViewedKey(game.name)) == 0))
            return game.breadcrumbTextureName;
    return {};
}

// ---------------------------------------------------------------- the menu's switch

void GUIOtherGamesButton::Fields(engine::FieldVisitor& f) {
    GUIToggleButton::Fields(f);
    f("gameManager", gameManager);
}

bool GUIOtherGamesButton::Toggled() const {
    const SkiGameManager* gm = gameManager.Get();
    return gm && gm->ShowOtherGamesGUI();
}

void GUIOtherGamesButton::SetToggled(bool value) {
    SkiGameManager* gm = gameManager.Get();
    if (!gm) return;
    // Only opening touches the other windows; closing this one does not bring them back.
    if (value) {
        gm->SetShowSettingsGUI(false);
        gm->SetShowLeaderboardGUI(false);
        auto& links = ManagerLinks::Get();
        links.scoring.showChallengeScreen(false);
        links.screens.hideTutorials();
    }
    gm->SetShowOtherGamesGUI(value);
}

// Reads the state every frame because other buttons can close this window without going through
// SetToggled.
void GUIOtherGamesButton::Update() {
    const bool showing = Toggled();
    if (auto* sprite = activeSprite.Get()) sprite->SetActive(showing);
    if (auto* sprite = inactiveSprite.Get()) sprite->SetActive(!showing);
}

// ---------------------------------------------------------------- link buttons

void GUIOtherGameLinkButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("url", url);
}

void GUIOtherGameLinkButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    platform::UrlOpener::Open(url);
}

void GUIFacebookLinkButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("appUrl", appUrl);
    f("webUrl", webUrl);
}

void GUIFacebookLinkButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::LogWarning("facebook");
}

void GUISocialShareButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("score", score);
}

// Stops a running tween first, then sets the button upright, so that it does not come back tilted.
void GUISocialShareButton::OnActivate() {
    GUIButton::OnActivate();
    engine::Tween::Stop(gameObject());
    transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
}
