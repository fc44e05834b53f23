/*
 * Turns a list of local points into world-space segments, hands them to the terrain of the layer
 * and cuts gaps into them when a body crashes through. Enabling builds the segments from the
 * points and disabling retires them, so a line broken during play is whole again at the next
 * enable. Segments are shared pointers because contacts may hold one longer than the collider
 * does.
 */
#include "world/LineCollider.h"

#include "world/CircleCollider.h"
#include "world/Terrain.h"

#include "core/Pool.h"


#include <algorithm>
#include <cmath>

using engine::Vector3;
using engine::math::kSmallestFloat;

void LineCollider::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("category", category);
    f("surfaceType", surfaceType);
    f("collisionMask", collisionMask);
    f("points", points);
    f("allowPointCollisions", allowPointCollisions);
    f("bounce", bounce);
    f("reflect", reflect);
    f("minSpeed", minSpeed);
    f("maxSpeed", maxSpeed);
    f("breakEffect", breakEffect);
    f("breakEffectRadius", breakEffectRadius);
    f("allowSubdivisions", allowSubdivisions);
    f("isTerrain", isTerrain);
}

void LineCollider::Validate(engine::FieldErrors& e) const {
    e.Require(breakEffectRadius >= 0.f, "breakEffectRadius", "must not be negative");
}

void LineCollider::OnEnable() {
    Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    // Without a terrain for the layer no segments are built, so Lines() gains nothing to collide
    // with.
    if (!terrain) return;
    m_lines.clear();
    if (points.size() >= 2) m_lines.reserve(points.size() - 1);
    const engine::Transform& t = transform();
    for (size_t i = 0; i + 1 < points.size(); ++i)
        m_lines.push_back(MakeLine(t.TransformPoint(points[i]), t.TransformPoint(points[i + 1])));
    terrain->AddStaticLineCollider(*this);
}

std::shared_ptr<LineCollider::Line> LineCollider::MakeLine(const Vector3& a, const Vector3& b) {
    std::shared_ptr<Line> line;
    while (!line && !m_spareLines.empty()) {
        // A count of 1 means only the spare list holds the segment. One that a contact still holds
        // is dropped instead of reused, since writing new end points would move that contact's
        // line.
        if (m_spareLines.back().use_count() == 1) line = std::move(m_spareLines.back());
        m_spareLines.pop_back();
    }
    if (!line) line = std::make_shared<Line>();
    line->pointA = a;
    line->pointB = b;
    return line;
}

void LineCollider::OnDisable() {
    if (Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer)) terrain->RemoveStaticLineCollider(*this);
    for (auto& line : m_lines) m_spareLines.push_back(std::move(line));
    m_lines.clear();
}

void LineCollider::BreakLine(const GeometryUtils::ContactInfo& contactInfo, const CircleCollider& sourceCollider) {
    if (!breakEffect) return;
    // A copy, not a reference, so the segment outlives its removal from the list below.
    const std::shared_ptr<Line> hit = contactInfo.colliderLine;
    auto it = std::find(m_lines.begin(), m_lines.end(), hit);
    if (!hit || it == m_lines.end()) return;

    const Vector3 A = hit->pointA, B = hit->pointB;
    const float len = glm::length(B - A);
    // A segment without length has no direction to divide by, so it goes without effect or
    // subdivision.
    if (!(len > kSmallestFloat)) {
        m_lines.erase(it);
        return;
    }
    const Vector3 u = (B - A) / len;
    const Vector3 touching = contactInfo.position - contactInfo.normal * sourceCollider.radius;
    float a = glm::length(touching - A);
    // Keeps the gap inside the segment. With length 10 and radius 1, a hit at 0.4 moves to 1 and
    // leaves only 2 to 10; a hit at 5 leaves 0 to 4 and 6 to 10. A segment shorter than twice the
    // radius vanishes entirely.
    if (a < breakEffectRadius)
        a = breakEffectRadius;
    else if (a > len - breakEffectRadius)
        a = len - breakEffectRadius;
    const Vector3 C = A + u * a;

    // The segment's direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
    const Vector3 up(-u.y, u.x, 0.f);
    Pool::Spawn(breakEffect.Get(), C, engine::math::LookRotation(Vector3(0.f, 0.f, 1.f), up));

    // The spawn may have run code that touched the list; find the segment again.
    it = std::find(m_lines.begin(), m_lines.end(), hit);
    if (it != m_lines.end()) m_lines.erase(it);
    if (allowSubdivisions) {
        if (a > breakEffectRadius + kSmallestFloat) {
            auto left = std::make_shared<Line>();
            left->pointA = A;
            left->pointB = C - u * breakEffectRadius;
            m_lines.push_back(std::move(left));
        }
        if (a < len - breakEffectRadius - kSmallestFloat) {
            auto right = std::make_shared<Line>();
            right->pointA = C + u * breakEffectRadius;
            right->pointB = B;
            m_lines.push_back(std::move(right));
        }
    }
}
