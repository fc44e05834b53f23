/*
 * Computes how large the orthographic camera's view must be for the window's shape, and where
 * positions from the wide layout fall in that view. Awake records the camera's original half
 * height and fits it once; LateUpdate refits when the pixel size changes, then tells the panels to
 * move. The static helpers find this component on the camera they are given and read the recorded
 * size, so before Awake they treat the camera as having no layout.
 */
#include "gui/GUIScreenLayout.h"

#include "gui/GUIAvalancheWarning.h"
#include "gui/GUIRolloutButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

void GUIScreenLayout::Fields(engine::FieldVisitor& f) {
    f("designAspect", designAspect);
    f("narrowWidth", narrowWidth);
}

void GUIScreenLayout::Validate(engine::FieldErrors& e) const {
    e.Require(designAspect > 0.f, "designAspect", "must be above 0");
    e.Require(narrowWidth > 0.f, "narrowWidth", "must be above 0");
}

// A half height of narrowWidth / (2 * aspect) makes the view exactly narrowWidth across. With base
// 7.5, 16:9 design and width 16, a 480x700 window gives about 11.67; at 4:3 the formula gives 6,
// so the base 7.5 stays.
float GUIScreenLayout::FittedSize(float baseSize, float designAspect, float narrowWidth, float aspect) {
    if (aspect <= 0.f || designAspect <= 0.f || aspect >= designAspect) return baseSize;
    const float widest = baseSize * designAspect / aspect;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    return std::clamp(narrowWidth / (2.f * aspect), baseSize, std::max(baseSize, widest));
}

float GUIScreenLayout::Anchored(float at, float designLength, float length) {
    if (designLength <= 0.f || length <= 0.f) return at;
    const float fromCentre = (at - 0.5f) * designLength;
    const float fromEdge = 0.5f * designLength - std::abs(fromCentre);  // below 0: beyond the edge
    if (std::abs(fromCentre) < 1e-4f) return at;
    // A negative fromEdge makes this exceed half the screen, so a panel parked outside the layout
    // stays outside by the same distance.
    const float kept = std::max(0.f, 0.5f * length - fromEdge);
    return 0.5f + std::copysign(kept, fromCentre) / length;
}

engine::Vector3 GUIScreenLayout::Place(const engine::Camera& camera, const engine::Vector3& viewport) {
    const auto* layout = camera.GetComponent<GUIScreenLayout>();
    const float aspect = camera.aspect();
    if (!layout || layout->m_baseSize <= 0.f || aspect >= layout->designAspect) return camera.ViewportToWorldPoint(viewport);
    const float designHeight = 2.f * layout->m_baseSize, designWidth = designHeight * layout->designAspect;
    const float height = 2.f * camera.orthographicSize, width = height * aspect;
    engine::Vector3 at = viewport;
    at.x = Anchored(viewport.x, designWidth, width);
    at.y = Anchored(viewport.y, designHeight, height);
    return camera.ViewportToWorldPoint(at);
}

bool GUIScreenLayout::Narrow(const engine::Camera& camera) {
    const auto* layout = camera.GetComponent<GUIScreenLayout>();
    // The 1% margin keeps rounding from counting as narrow. A 4:3 screen that still fits at the
    // base size is not narrow here, though Place anchors on it.
    return layout && layout->m_baseSize > 0.f && camera.orthographicSize > layout->m_baseSize * 1.01f;
}

engine::Vector3 GUIScreenLayout::DesignSize(const engine::Camera& camera) {
    const auto* layout = camera.GetComponent<GUIScreenLayout>();
    const float height = 2.f * (layout && layout->m_baseSize > 0.f ? layout->m_baseSize : camera.orthographicSize);
    const float aspect = layout && layout->m_baseSize > 0.f ? layout->designAspect : camera.aspect();
    return engine::Vector3(height * aspect, height, 0.f);
}

// Fitted from the start, so that what is placed before the first frame is placed for this screen.
void GUIScreenLayout::Awake() {
    // Must be read before Fit overwrites the camera's size.
    if (const auto* camera = GetComponent<engine::Camera>()) m_baseSize = camera->orthographicSize;
    m_width = engine::Screen::width();
    m_height = engine::Screen::height();
    Fit();
}

void GUIScreenLayout::LateUpdate() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (w == m_width && h == m_height) return;
    m_width = w;
    m_height = h;
    // The camera is refitted before the panels are told, so they are laid out against the new
    // view.
    Fit();
    for (GUITransitionAnimator* panel : engine::FindObjectsOfType<GUITransitionAnimator>()) panel->Relayout();
    for (GUIAvalancheWarning* warning : engine::FindObjectsOfType<GUIAvalancheWarning>()) warning->DebugSnap();
    for (GUIRolloutButton* menu : engine::FindObjectsOfType<GUIRolloutButton>()) menu->Relayout();
}

void GUIScreenLayout::Fit() {
    auto* camera = GetComponent<engine::Camera>();
    // A window with no area keeps the last fit. The size is always derived from m_baseSize, so
    // repeated resizes do not add up.
    if (!camera || m_width <= 0 || m_height <= 0) return;
    camera->orthographicSize = FittedSize(m_baseSize, designAspect, narrowWidth, camera->aspect());
}
