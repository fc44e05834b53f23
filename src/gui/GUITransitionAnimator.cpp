/*
 * Moves a panel between its two viewport positions and keeps its object's active state in step.
 * Show and Hide slide and play a sound, SnapShow and SnapHide jump; a call that takes effect
 * clears m_initialising and cancels the pending Initialise, so the initial state does not override
 * it. Positions go through PointFor, which turns viewport into world coordinates for the GUI
 * camera and scales the panel to fit. Enabling the object resets m_showing and may schedule
 * Initialise, while Hide schedules Deactivate for the end of the slide.
 */
#include "gui/GUITransitionAnimator.h"

#include "core/SoundManager.h"
#include "gui/GUIButton.h"
#include "gui/GUIScreenLayout.h"

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

#include <algorithm>

void GUITransitionAnimator::revives::Fields(engine::FieldVisitor& f) {
    f("reviveOkButton", reviveOkButton);
    f("reviveCloseButton", reviveCloseButton);
    f("m_numberMesh", m_numberMesh);
}
void GUITransitionAnimator::duihuanmas::Fields(engine::FieldVisitor& f) {
    f("OkButton", OkButton);
    f("CloseButton", CloseButton);
    f("mr", mr);
}
void GUITransitionAnimator::day7rewards::Fields(engine::FieldVisitor& f) {
    f("m_OkButton", m_OkButton);
    f("m_VideoButton", m_VideoButton);
    f("m_closeButton", m_closeButton);
    f("m_mr", m_mr);
    f("m_mr_weilianwang", m_mr_weilianwang);
    f("m_hooks", m_hooks);
    f("m_effects", m_effects);
    f("kaiguan2", kaiguan2);
    f("kaiguan3", kaiguan3);
    f("kaiguan7", kaiguan7);
    f("m_wordmr", m_wordmr);
}
void GUITransitionAnimator::zaixianjls::Fields(engine::FieldVisitor& f) {
    f("m_numberMesh", m_numberMesh);
    f("m_word", m_word);
}
void GUITransitionAnimator::zxjlkuangs::Fields(engine::FieldVisitor& f) {
    f("m_word", m_word);
    f("m_sp", m_sp);
}

void GUITransitionAnimator::Fields(engine::FieldVisitor& f) {
    f("onScreenPos", onScreenPos);
    f("offScreenPos", offScreenPos);
    f("narrowOnScreenPos", narrowOnScreenPos);
    f("width", width);
    f("transitionInTime", transitionInTime);
    f("transitionOutTime", transitionOutTime);
    f("transitionInSound", transitionInSound);
    f("transitionOutSound", transitionOutSound);
    f("initialState", initialState);
    f("destroyOnDeactivate", destroyOnDeactivate);
    f("disallowDeactivate", disallowDeactivate);
    f("umengConfigValue", umengConfigValue);
    f("m_revives", m_revives);
    f("m_duihuanma", m_duihuanma);
    f("m_day7rewards", m_day7rewards);
    f("m_zaixianjls", m_zaixianjls);
    f("m_zxjlkuangs", m_zxjlkuangs);
}

void GUITransitionAnimator::Methods(engine::MethodTable& m) {
    // Both are reached by name through Invoke, so these strings must match those calls.
    m("Deactivate", &GUITransitionAnimator::Deactivate);
    m("Initialise", &GUITransitionAnimator::Initialise);
}

void GUITransitionAnimator::Validate(engine::FieldErrors& e) const {
    e.Require(transitionInTime >= 0.f, "transitionInTime", "must not be negative");
    e.Require(transitionOutTime >= 0.f, "transitionOutTime", "must not be negative");
}

// The GUI draws over the world: the last-drawn camera with the layer in its mask that is not the
// world's main camera (which may draw every layer).
engine::Camera* GUITransitionAnimator::CameraFor(int layer) {
    engine::Camera* found = nullptr;
    for (engine::Camera* camera : engine::Camera::allCameras())
        if (!camera->isMainCamera && (camera->cullingMask & (1 << layer))) found = camera;
    return found;
}

std::optional<engine::Vector3> GUITransitionAnimator::WorldPoint(int layer, const engine::Vector3& viewport) {
    engine::Camera* camera = CameraFor(layer);
    if (!camera) return std::nullopt;
    return GUIScreenLayout::Place(*camera, viewport);
}

engine::Vector3 GUITransitionAnimator::OnScreenPoint(const engine::Camera& camera) const {
    if (narrowOnScreenPos.x >= 0.f && GUIScreenLayout::Narrow(camera)) return camera.ViewportToWorldPoint(narrowOnScreenPos);
    return GUIScreenLayout::Place(camera, onScreenPos);
}

float GUITransitionAnimator::FitScale(const engine::Camera& camera) const {
    if (width <= 0.f) return 1.f;
    // With orthographicSize 5 and aspect 0.5 the view is 5 units wide and 4.6 remain, so a width
    // of 9.2 gives a scale of 0.5. The floor of 0.1 keeps the scale positive on a tiny view.
    const float across = 2.f * camera.orthographicSize * camera.aspect() - 0.4f;  // a margin each side
    return across < width ? std::max(0.1f, across / width) : 1.f;
}

std::optional<engine::Vector3> GUITransitionAnimator::PointFor(const engine::Vector3& viewport, bool shown) {
    engine::Camera* camera = CameraFor(gameObject().layer());
    if (!camera) return std::nullopt;
    if (width > 0.f) {
        // The first scale is kept and multiplied each time; scaling the current one would
        // compound, 0.5 becoming 0.25 on the second call.
        if (!m_baseScaleKept) {
            m_baseScale = transform().localScale();
            m_baseScaleKept = true;
        }
        transform().SetLocalScale(m_baseScale * FitScale(*camera));
    }
    // A shown panel ignores the viewport argument and uses OnScreenPoint, which picks the narrow
    // place when there is one.
    return shown ? OnScreenPoint(*camera) : GUIScreenLayout::Place(*camera, viewport);
}

void GUITransitionAnimator::SlideTo(const engine::Vector3& viewport, float time, bool shown) {
    if (auto world = PointFor(viewport, shown)) engine::Tween::MoveTo(gameObject(), *world, time);
}

void GUITransitionAnimator::PlaceAt(const engine::Vector3& viewport, bool shown) {
    if (auto world = PointFor(viewport, shown)) transform().SetPosition(*world);
}

void GUITransitionAnimator::PlayTransitionSound(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(clip.Get());
}

void GUITransitionAnimator::Show() {
    if (!m_showing) {
        // This comes before SetActive because OnEnable would otherwise schedule Initialise, which
        // could put the panel back to its initial state.
        m_initialising = false;
        CancelInvoke("Initialise");
        PlayTransitionSound(transitionInSound);
        if (!gameObject().activeInHierarchy()) {
            gameObject().SetActive(true);
            if (initialState != InitialState::Visible) PlaceAt(offScreenPos);
        }
        engine::Tween::Stop(gameObject());
        SlideTo(onScreenPos, transitionInTime, true);
        // A Hide cut short has left a Deactivate pending that would switch the panel off again.
        CancelInvoke("Deactivate");
        // Set after the activation, since that runs OnEnable, which clears it.
        m_showing = true;
    }
    // Outside the check above, so a false umengConfigValue switches the object off even when the
    // panel already counts as showing.
    if (!umengConfigValue) gameObject().SetActive(false);
}

// The slide counts real time and the deactivation game time: hidden while the game stands still, a
// panel slides out at once and goes inactive once game time moves again.
void GUITransitionAnimator::Hide() {
    if (!m_showing) return;
    m_initialising = false;
    CancelInvoke("Initialise");
    PlayTransitionSound(transitionOutSound);
    engine::Tween::Stop(gameObject());
    SlideTo(offScreenPos, transitionOutTime);
    Invoke("Deactivate", transitionOutTime);
    // IsShowing turns false at once, while the panel is still sliding out.
    m_showing = false;
}

void GUITransitionAnimator::SnapShow() {
    if (!m_showing) {
        m_initialising = false;
        CancelInvoke("Initialise");
        if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
        CancelInvoke("Deactivate");
        engine::Tween::Stop(gameObject());
        PlaceAt(onScreenPos, true);
        m_showing = true;
    }
    if (!umengConfigValue) gameObject().SetActive(false);
}

void GUITransitionAnimator::SnapHide() {
    // Unlike Hide this has no check of m_showing, so it also finishes a slide out at once.
    m_initialising = false;
    CancelInvoke("Initialise");
    engine::Tween::Stop(gameObject());
    PlaceAt(offScreenPos);
    Deactivate();
    m_showing = false;
}

void GUITransitionAnimator::MoveTo(const engine::Vector3& screenPos) {
    if (!m_showing) return;
    engine::Tween::Stop(gameObject());
    // Leaving shown at false makes the given position count; true would replace it with the
    // panel's own on-screen place.
    SlideTo(screenPos, transitionInTime);
}

void GUITransitionAnimator::Deactivate() {
    if (destroyOnDeactivate) {
        engine::Destroy(&gameObject());
        return;
    }
    // Such a panel stays active at its off-screen place; destroyOnDeactivate is tested first and
    // wins.
    if (disallowDeactivate) return;
    engine::Tween::Stop(gameObject());
    gameObject().SetActive(false);
}

void GUITransitionAnimator::Initialise() {
    switch (initialState) {
        case InitialState::Hidden:
            PlaceAt(offScreenPos);
            // Switching off runs OnDisable, which arms m_initialising again, so a plain
            // SetActive(true) ends hidden once more, while Show clears the flag first.
            if (!disallowDeactivate) gameObject().SetActive(false);
            m_showing = false;
            break;
        case InitialState::Visible:
            engine::Tween::Stop(gameObject());
            PlaceAt(onScreenPos, true);
            m_showing = true;
            break;
        case InitialState::TransitionIn:
            PlaceAt(offScreenPos);
            SlideTo(onScreenPos, transitionInTime, true);
            m_showing = true;
            break;
    }
}

void GUITransitionAnimator::Relayout() {
    if (!gameObject().activeInHierarchy()) return;
    engine::Tween::Stop(gameObject());
    // A slide in progress is cut and ends at its goal, and a panel moved by MoveTo returns to its
    // on-screen place.
    PlaceAt(m_showing ? onScreenPos : offScreenPos, m_showing);
}

void GUITransitionAnimator::DebugSnap() {
    if (m_showing) PlaceAt(onScreenPos, true);
}

void GUITransitionAnimator::OnEnable() {
    CancelInvoke("Deactivate");
    m_showing = false;
    // Going through Invoke rather than a direct call lets a Show or SnapShow made right after
    // activation still cancel it.
    if (m_initialising) Invoke("Initialise", 0.f);
}

void GUITransitionAnimator::OnDisable() { m_initialising = true; }
