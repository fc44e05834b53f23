#pragma once
// The title's main menu: a tab that rolls out, when tapped, to show the menu's buttons (its children
// in scene data) and rolls back in when tapped again, which closes the menu windows. The game manager
// slides it off screen while another screen takes over. A badge on the tab advertises the next
// promoted game that the player has not looked at yet.
#include "core/RolloutMenu.h"
#include "gui/GUIToggleButton.h"

#include "engine/audio/AudioClip.h"
#include "engine/render/Renderer.h"

#include <optional>
#include <string>

class SkiGameManager;

class GUIRolloutButton : public GUIToggleButton, public RolloutMenu {
public:
    enum class State : int32_t { Hidden = 0, Minimised = 1, Expanded = 2 };

    engine::Vector3 offScreenPos{0.f};        // viewport position while hidden
    engine::Vector3 minimisedScreenPos{0.f};  // viewport position of the rolled-in tab
    engine::Vector3 tutorialExpandedOffset{0.f};
    engine::Vector3 expandedOffset{0.f};      // world offset from rolled in to rolled out
    float transitionTime = 0.5f;
    engine::AudioClipRef expandSound, minimiseSound;
    engine::Ref<engine::Renderer> promoBreadcrumb;
    engine::Ref<SkiGameManager> gameManager;  // whose camera places the menu and whose windows it closes
    engine::Vector3 promoBreadcrumbMinimisedPosition{0.f};  // local positions of the badge
    engine::Vector3 promoBreadcrumbExpandedPosition{0.f};

    static constexpr float kBadgeSlideSeconds = 0.5f;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Validate(engine::FieldErrors& e) const override;

    bool Toggled() const override { return m_state == State::Expanded; }
    void SetToggled(bool value) override;
    bool IsShowing() const { return Toggled(); }
    State state() const { return m_state; }

    void Expand() override;
    void Minimise();
    void Show() override;
    void SnapShow() override;
    void Hide(bool deactivate) override;
    void SnapHide() override;
    void HideWindows();
    void UpdateBreadcrumb();
    void MinimiseBreadcrumb();
    void FinishHide();
    void Initialise();
    // The screen changed size: the menu goes at once to its place for the new size.
    void Relayout();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    State m_state = State::Minimised;
    std::string m_lastBreadcrumbTextureName;

    void ActivateIfNeeded();
    void SlideTo(const std::optional<engine::Vector3>& world);
    void PlaceAt(const std::optional<engine::Vector3>& world);
    void PlaceBreadcrumb();
    // World points of the places; none without the game manager's GUI camera.
    std::optional<engine::Vector3> Point(const engine::Vector3& viewport) const;
    std::optional<engine::Vector3> MinimisedPoint() const { return Point(minimisedScreenPos); }
    std::optional<engine::Vector3> ExpandedPoint() const;
};
