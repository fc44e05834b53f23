#include "engine/render/TrailRenderer.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {
void TrailRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("time", time);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
    f("minVertexDistance", minVertexDistance);
}

void TrailRenderer::Validate(FieldErrors& e) const { e.Require(minVertexDistance >= 0.f, "minVertexDistance", "must not be negative"); }

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A reused object starts a fresh trail instead of streaking from where it was.
    Clear();
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    const Vector3 here = transform().position();
    while (m_oldest < m_points.size() && now - m_points[m_oldest].time > double(time)) ++m_oldest;
    if (m_oldest == m_points.size()) {
        Clear();
    } else if (m_oldest * 2 >= m_points.size()) {
        m_points.erase(m_points.begin(), m_points.begin() + ptrdiff_t(m_oldest));
        m_oldest = 0;
    }
    // The newest point follows the object; a new one is laid once it has moved far enough.
    if (pointCount() >= 2) {
        const Vector3& laid = m_points[m_points.size() - 2].position;
        if (glm::distance(laid, here) < minVertexDistance) {
            m_points.back() = {here, now};
            return;
        }
    }
    m_points.push_back({here, now});
}

Bounds TrailRenderer::bounds() const {
    const std::span<const Point> points = Points();
    if (points.empty()) return Renderer::bounds();
    Bounds b{points.front().position, Vector3(0.f)};
    for (auto& p : points) b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::Draw(DrawList& out) {
    const std::span<const Point> points = Points();
    if (points.size() < 2 || time <= 0.f) return;
    const double now = Time::time();
    // Newest first: the start of the strip is at the object.
    m_scratch.clear();
    for (auto it = points.rbegin(); it != points.rend(); ++it) m_scratch.push_back(it->position);
    const size_t n = points.size();
    auto ageAt = [&](float t) {
        // t runs over the points; the age of the point there, as a fraction of the trail's time.
        size_t i = size_t(std::lround(t * float(n - 1)));
        return math::Clamp01(float(now - points[n - 1 - i].time) / time);
    };
    m_ribbon.Build(m_scratch, out.camera().transform().forward(),
                   [&](float t) { return math::LerpUnclamped(startWidth, endWidth, ageAt(t)); },
                   [&](float t) { return startColor + (endColor - startColor) * ageAt(t); });
    m_ribbon.Submit(out, sharedMaterial().get());
}

}  // namespace engine
