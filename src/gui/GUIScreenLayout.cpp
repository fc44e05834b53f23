#include "gui/GUIScreenLayout.h"

#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <algorithm>

void GUIScreenLayout::Fields(engine::FieldVisitor& f) { f("designAspect", designAspect); }

void GUIScreenLayout::Validate(engine::FieldErrors& e) const {
    e.Require(designAspect > 0.f, "designAspect", "must be above 0");
}

float GUIScreenLayout::FittedSize(float baseSize, float designAspect, float aspect) {
    if (aspect <= 0.f || designAspect <= 0.f) return baseSize;
    return baseSize * std::max(1.f, designAspect / aspect);
}

void GUIScreenLayout::Awake() {
    if (const auto* camera = GetComponent<engine::Camera>()) m_baseSize = camera->orthographicSize;
}

void GUIScreenLayout::LateUpdate() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (w == m_width && h == m_height) return;
    const bool first = m_width < 0;
    m_width = w;
    m_height = h;
    Fit();
    // Panels placed before the first frame are placed for this size already.
    if (first) return;
    for (GUITransitionAnimator* panel : engine::FindObjectsOfType<GUITransitionAnimator>()) panel->Relayout();
}

void GUIScreenLayout::Fit() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera || m_width <= 0 || m_height <= 0) return;
    camera->orthographicSize = FittedSize(m_baseSize, designAspect, camera->aspect());
}
