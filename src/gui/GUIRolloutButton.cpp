/*
 * Drives a menu tab with three states. A move such as Expand or Hide works out a world point from
 * a viewport position and the GUI camera, tweens or jumps the tab there and records the result in
 * m_state, which Toggled, Relayout and Initialise read back. Two steps are queued by name through
 * Invoke: FinishHide, which switches the object off after the slide, and Initialise, which places
 * tab and badge after enabling; opposite moves cancel them. The badge has its own tween and takes
 * its picture from the other-games panel.
 */
#include "gui/GUIRolloutButton.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "core/TransitionPanel.h"
#include "gui/GUIOtherGames.h"
#include "gui/GUIScreenLayout.h"
#include "world/MaterialManager.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

namespace {
void PlaySound(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(clip.Get());
}
}  // namespace

void GUIRolloutButton::Fields(engine::FieldVisitor& f) {
    GUIToggleButton::Fields(f);
    f("offScreenPos", offScreenPos);
    f("minimisedScreenPos", minimisedScreenPos);
    f("tutorialExpandedOffset", tutorialExpandedOffset);
    f("expandedOffset", expandedOffset);
    f("transitionTime", transitionTime);
    f("expandSound", expandSound);
    f("minimiseSound", minimiseSound);
    f("promoBreadcrumb", promoBreadcrumb);
    f("gameManager", gameManager);
    f("promoBreadcrumbMinimisedPosition", promoBreadcrumbMinimisedPosition);
    f("promoBreadcrumbExpandedPosition", promoBreadcrumbExpandedPosition);
}

// Invoke and CancelInvoke name these two by string, so the names here must match the ones used
// below.
void GUIRolloutButton::Methods(engine::MethodTable& m) {
    GUIToggleButton::Methods(m);
    m("FinishHide", &GUIRolloutButton::FinishHide);
    m("Initialise", &GUIRolloutButton::Initialise);
}

void GUIRolloutButton::Validate(engine::FieldErrors& e) const {
    e.Require(transitionTime >= 0.f, "transitionTime", "must not be negative");
}

// ---------------------------------------------------------------- places

std::optional<engine::Vector3> GUIRolloutButton::Point(const engine::Vector3& viewport) const {
    const SkiGameManager* gm = gameManager.Get();
    const engine::Camera* camera = gm ? gm->guiCamera.Get() : nullptr;
    if (!camera) return std::nullopt;
    return GUIScreenLayout::Place(*camera, viewport);
}

std::optional<engine::Vector3> GUIRolloutButton::ExpandedPoint() const {
    auto point = MinimisedPoint();
    if (point) *point += expandedOffset;
    return point;
}

void GUIRolloutButton::SlideTo(const std::optional<engine::Vector3>& world) {
    // The running slide stops even when there is no target, so without a camera the tab stays
    // where it is while the caller still changes m_state.
    engine::Tween::Stop(gameObject());
    if (world) engine::Tween::MoveTo(gameObject(), *world, transitionTime);
}

void GUIRolloutButton::PlaceAt(const std::optional<engine::Vector3>& world) {
    if (world) transform().SetPosition(*world);
}

void GUIRolloutButton::ActivateIfNeeded() {
    if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
}

void GUIRolloutButton::Relayout() {
    if (!gameObject().activeInHierarchy()) return;
    // A slide under way is heading for the old size's point, so it is dropped and the tab jumps
    // straight to where its state belongs.
    engine::Tween::Stop(gameObject());
    switch (m_state) {
        case State::Hidden: PlaceAt(Point(offScreenPos)); break;
        case State::Minimised: PlaceAt(MinimisedPoint()); break;
        case State::Expanded: PlaceAt(ExpandedPoint()); break;
    }
}

// ---------------------------------------------------------------- the toggle

// A blocking popup leaves the tab as it is.
void GUIRolloutButton::SetToggled(bool value) {
    const SkiGameManager* gm = gameManager.Get();
    if (gm && gm->panduanPingbi()) return;
    if (value)
        Expand();
    else
        Minimise();
}

void GUIRolloutButton::Expand() {
    const SkiGameManager* gm = gameManager.Get();
    if (gm && gm->ShowQuitGUI()) return;
    if (m_state == State::Expanded) return;
    PlaySound(expandSound);
    ActivateIfNeeded();
    SlideTo(ExpandedPoint());
    // A Hide with deactivate may still have its FinishHide pending; left to run, it would switch
    // the opened menu off.
    CancelInvoke("FinishHide");
    if (engine::Renderer* badge = promoBreadcrumb.Get(); badge && badge->gameObject().activeSelf()) {
        engine::Tween::Stop(badge->gameObject());
        engine::Tween::MoveTo(badge->gameObject(), promoBreadcrumbExpandedPosition, kBadgeSlideSeconds,
                              engine::TweenOptions().Local());
    }
    m_state = State::Expanded;
}

void GUIRolloutButton::Minimise() {
    if (m_state == State::Minimised) return;
    PlaySound(minimiseSound);
    HideWindows();
    ActivateIfNeeded();
    SlideTo(MinimisedPoint());
    CancelInvoke("FinishHide");
    MinimiseBreadcrumb();
    m_state = State::Minimised;
}

// The challenge screen goes through ManagerLinks and closes even without a game manager; the other
// windows need one. Minimise and Hide call this, SnapHide does not.
void GUIRolloutButton::HideWindows() {
    ManagerLinks::Get().scoring.showChallengeScreen(false);
    SkiGameManager* gm = gameManager.Get();
    if (!gm) return;
    gm->SetShowLeaderboardGUI(false);
    gm->SetShowSettingsGUI(false);
    gm->SetShowOtherGamesGUI(false);
    gm->SetShowAboutGUI(false);
}

// ---------------------------------------------------------------- on and off screen

void GUIRolloutButton::Hide(bool deactivate) {
    if (m_state == State::Hidden) return;
    // An Initialise still queued would snap the badge into place and cut short the badge slide
    // started below.
    CancelInvoke("Initialise");
    HideWindows();
    SlideTo(Point(offScreenPos));
    // With transitionTime at 0.5 the state is Hidden at once, and the object goes off half a
    // second later, when the slide is done. A Show within that time cancels the switch-off and
    // slides back.
    if (deactivate) Invoke("FinishHide", transitionTime);
    MinimiseBreadcrumb();
    m_state = State::Hidden;
}

void GUIRolloutButton::FinishHide() {
    engine::Tween::Stop(gameObject());
    gameObject().SetActive(false);
    // After a finished Hide the state is therefore Minimised, not Hidden: the next Show only
    // activates the object and returns, and Initialise, queued by OnEnable, puts the tab at its
    // rolled-in place without a slide.
    m_state = State::Minimised;
}

void GUIRolloutButton::SnapHide() {
    if (m_state == State::Hidden) return;
    CancelInvoke("Initialise");
    engine::Tween::Stop(gameObject());
    PlaceAt(Point(offScreenPos));
    FinishHide();
    // FinishHide has just set Minimised, so Hidden is set again after it; the next Show or
    // SnapShow then runs in full instead of returning early.
    m_state = State::Hidden;
}

void GUIRolloutButton::Show() {
    ActivateIfNeeded();
    if (m_state != State::Hidden) return;
    CancelInvoke("FinishHide");
    SlideTo(MinimisedPoint());
    m_state = State::Minimised;
    // Comes after m_state is set, because Toggled answers from it.
    UpdateToggled();
}

void GUIRolloutButton::SnapShow() {
    ActivateIfNeeded();
    if (m_state != State::Hidden) return;
    CancelInvoke("FinishHide");
    engine::Tween::Stop(gameObject());
    PlaceAt(MinimisedPoint());
    m_state = State::Minimised;
    UpdateToggled();
}

void GUIRolloutButton::OnEnable() {
    GUIToggleButton::OnEnable();
    CancelInvoke("Initialise");
    Invoke("Initialise", 0.f);
}

void GUIRolloutButton::Initialise() {
    // Hidden has no branch, so a hidden tab keeps its position and only the badge is brought up to
    // date.
    if (m_state == State::Minimised)
        PlaceAt(MinimisedPoint());
    else if (m_state == State::Expanded)
        PlaceAt(ExpandedPoint());
    UpdateBreadcrumb();
    PlaceBreadcrumb();
}

// ---------------------------------------------------------------- the badge

void GUIRolloutButton::PlaceBreadcrumb() {
    engine::Renderer* badge = promoBreadcrumb.Get();
    if (!badge || !badge->gameObject().activeSelf()) return;
    engine::Tween::Stop(badge->gameObject());
    badge->transform().SetLocalPosition(m_state == State::Expanded ? promoBreadcrumbExpandedPosition
                                                                   : promoBreadcrumbMinimisedPosition);
}

// Without an other-games panel there is no game to advertise, and so no badge.
void GUIRolloutButton::UpdateBreadcrumb() {
    engine::Renderer* badge = promoBreadcrumb.Get();
    if (!badge) return;
    std::string name;
    if (const SkiGameManager* gm = gameManager.Get())
        if (const TransitionPanel* panel = gm->GUIOtherGames())
            if (const auto* games = panel->gameObject().GetComponent<GUIOtherGames>())
                name = games->GetNextBreadcrumbTextureName();
    MaterialManager* materials = MaterialManager::Instance();
    // m_lastBreadcrumbTextureName names the texture held for the badge and is empty for none.
    // Going from A to B unloads A and loads B; the same name again loads nothing. Without a
    // material or a MaterialManager the name is not remembered, so the next call tries again.
    if (!name.empty()) {
        if (auto material = badge->material(); material && materials && name != m_lastBreadcrumbTextureName) {
            if (!m_lastBreadcrumbTextureName.empty()) materials->UnloadTexture(material->mainTexture());
            material->SetMainTexture(materials->LoadTexture(name));
            badge->SetMaterial(material);
            m_lastBreadcrumbTextureName = name;
        }
    } else if (!m_lastBreadcrumbTextureName.empty() && materials) {
        // Forgotten with its texture, so that a game that is advertised again gets its picture back.
        materials->UnloadTexture(badge);
        m_lastBreadcrumbTextureName.clear();
    }
    badge->gameObject().SetActive(!name.empty());
}

void GUIRolloutButton::MinimiseBreadcrumb() {
    UpdateBreadcrumb();
    engine::Renderer* badge = promoBreadcrumb.Get();
    if (!badge || !badge->gameObject().activeSelf()) return;
    engine::Tween::Stop(badge->gameObject());
    engine::Tween::MoveTo(badge->gameObject(), promoBreadcrumbMinimisedPosition, kBadgeSlideSeconds,
                          engine::TweenOptions().Local());
}

void GUIRolloutButton::OnDestroy() {
    // An empty name means no texture is held for the badge, so there is nothing to release.
    if (m_lastBreadcrumbTextureName.empty()) return;
    if (MaterialManager* materials = MaterialManager::Instance())
        if (engine::Renderer* badge = promoBreadcrumb.Get()) materials->UnloadTexture(badge);
}
