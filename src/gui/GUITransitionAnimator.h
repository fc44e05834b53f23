#pragma once
// The sliding panel of every screen: it lives at one of two viewport positions of the GUI camera,
// on screen and off screen, and slides between them on real time. A hidden panel's object is
// deactivated (or destroyed) once it has slid out, so its buttons stop taking touches.
#include "core/TransitionPanel.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

#include <optional>
#include <vector>

class GUIButton;

namespace engine {
class Camera;
}

class GUITransitionAnimator : public TransitionPanel {
public:
    enum class InitialState : int32_t { Hidden = 0, Visible = 1, TransitionIn = 2 };

    // References of the publisher's panels that carry them; held here, read by those panels.
    struct revives {
        engine::Ref<GUIButton> reviveOkButton;
        engine::Ref<GUIButton> reviveCloseButton;
        engine::Ref<engine::TextMesh> m_numberMesh;
        void Fields(engine::FieldVisitor& f);
    };
    struct duihuanmas {
        engine::Ref<GUIButton> OkButton;
        engine::Ref<GUIButton> CloseButton;
        engine::Ref<engine::Renderer> mr;
        void Fields(engine::FieldVisitor& f);
    };
    struct day7rewards {
        engine::Ref<engine::GameObject> m_OkButton, m_VideoButton, m_closeButton;
        engine::Ref<engine::Renderer> m_mr, m_mr_weilianwang;
        std::vector<engine::Ref<engine::GameObject>> m_hooks, m_effects, kaiguan2, kaiguan3, kaiguan7;
        std::vector<engine::Ref<engine::Renderer>> m_wordmr;
        void Fields(engine::FieldVisitor& f);
    };
    struct zaixianjls {
        std::vector<engine::Ref<engine::TextMesh>> m_numberMesh;
        std::vector<engine::Ref<engine::GameObject>> m_word;
        void Fields(engine::FieldVisitor& f);
    };
    struct zxjlkuangs {
        std::vector<engine::Ref<engine::GameObject>> m_word;
        std::vector<engine::Ref<engine::GameObject>> m_sp;
        void Fields(engine::FieldVisitor& f);
    };

    engine::Vector3 onScreenPos{0.f};
    engine::Vector3 offScreenPos{0.f};
    // A narrow screen's own place for the panel, as a viewport position of that screen (x below 0:
    // none, the layout's place is anchored), and the panel's width in units: on a narrow screen that
    // shows less, the panel is scaled down to fit across it.
    engine::Vector3 narrowOnScreenPos{-1.f, 0.f, 0.f};
    float width = 0.f;
    float transitionInTime = 1.f;
    float transitionOutTime = 1.f;
    engine::AudioClipRef transitionInSound;
    engine::AudioClipRef transitionOutSound;
    InitialState initialState = InitialState::Visible;
    bool destroyOnDeactivate = false;
    bool umengConfigValue = true;
    revives m_revives;
    duihuanmas m_duihuanma;
    day7rewards m_day7rewards;
    zaixianjls m_zaixianjls;
    zxjlkuangs m_zxjlkuangs;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Validate(engine::FieldErrors& e) const override;

    void Show() override;
    void Hide() override;
    void SnapShow() override;
    void SnapHide() override;
    bool IsShowing() const override { return m_showing; }
    engine::Vector3 OnScreenPosition() const override { return onScreenPos; }
    void SetOnScreenPosition(const engine::Vector3& viewport) override { onScreenPos = viewport; }
    // Slides a showing panel to another viewport position; onScreenPos stays as it was.
    void MoveTo(const engine::Vector3& screenPos);
    bool UmengConfigValue() const { return umengConfigValue; }
    void SetUmengConfigValue(bool value) { umengConfigValue = value; }
    void Deactivate();
    void Initialise();
    void DebugSnap();
    // The screen changed size: the panel goes at once to where it is showing or hiding for the new size.
    void Relayout();

    // Where the panel stands when shown, on this camera: the narrow screen's own place if it has one.
    engine::Vector3 OnScreenPoint(const engine::Camera& camera) const;
    // What the panel is scaled by to fit across this camera's view: below 1 on a screen narrower
    // than its `width`, 1 otherwise.
    float FitScale(const engine::Camera& camera) const;
    // The camera that draws GUI objects of a layer; none while no such camera is on.
    static engine::Camera* CameraFor(int layer);
    // The world point of a viewport position of that camera; none without one.
    static std::optional<engine::Vector3> WorldPoint(int layer, const engine::Vector3& viewport);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void PlayTransitionSound(const engine::AudioClipRef& clip);
    bool m_showing = false;
    bool m_initialising = true;

    engine::Vector3 m_baseScale{1.f};
    bool m_baseScaleKept = false;

    // `shown`: the panel's own on-screen place, which a narrow screen may have apart.
    std::optional<engine::Vector3> PointFor(const engine::Vector3& viewport, bool shown);
    void SlideTo(const engine::Vector3& viewport, float time, bool shown = false);
    void PlaceAt(const engine::Vector3& viewport, bool shown = false);
};

ENGINE_ENUM(GUITransitionAnimator::InitialState, Hidden, Visible, TransitionIn)
