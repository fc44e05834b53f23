/*
 * Turns a list of points into a strip facing the camera being drawn. Bounds and drawing both start
 * from the same world-space points, and each draw rebuilds the ribbon from them before submitting
 * it with the shared material.
 */
#include "engine/render/LineRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {
void LineRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("positions", positions);
    f("useWorldSpace", useWorldSpace);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
}

// The result refers to positions itself or to the kept array, so it holds only until the points
// change or the next call refills that array.
const std::vector<Vector3>& LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions;
    m_worldPoints.resize(positions.size());
    const Matrix4 m = transform().localToWorldMatrix();
    for (size_t i = 0; i < positions.size(); ++i) m_worldPoints[i] = Vector3(m * Vector4(positions[i], 1.f));
    return m_worldPoints;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vector3>& pts = WorldPoints();
    if (pts.empty()) return Renderer::bounds();
    // Starts as a zero-size box on the first point; starting at the origin would stretch the box
    // to include it.
    Bounds b{pts[0], Vector3(0.f)};
    for (auto& p : pts) b.Encapsulate(p);
    return b;
}

void LineRenderer::Draw(DrawList& out) {
    m_ribbon.Build(WorldPoints(), out.camera().transform().forward(),
                   [this](float t) { return math::LerpUnclamped(startWidth, endWidth, t); },
                   [this](float t) { return startColor + (endColor - startColor) * t; });
    m_ribbon.Submit(out, sharedMaterial().get());
}

}  // namespace engine
