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

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    Matrix4 m = transform().localToWorldMatrix();
    for (auto& p : positions) out.push_back(Vector3(m * Vector4(p, 1.f)));
    return out;
}

Bounds LineRenderer::bounds() const {
    auto pts = WorldPoints();
    if (pts.empty()) return Renderer::bounds();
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
