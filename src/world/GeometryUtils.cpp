/*
 * Computes where a moving circle first touches a segment or a point, along with line crossings,
 * normals and tangents. The segment test solves for contact with the segment's inside and hands
 * over to the point test when the circle can only meet an end. Both fill the caller's contact
 * record on a hit alone, so a miss leaves it unchanged.
 */
#include "world/GeometryUtils.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;
using engine::math::Approximately;
using engine::math::kSmallestFloat;

namespace {
float Length2D(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// sin(acos(c)) without the trigonometry; rounding can carry a dot product of unit vectors just
// past 1, where there is no angle.
float SinOfAngle(float c) { return std::sqrt(std::max(0.f, 1.f - c * c)); }
Vector3 Normalize2D(const Vector3& v) {
    float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector too short to have a direction gives zero instead of a division by zero.
    return m > kSmallestFloat ? v / m : Vector3(0.f);
}
}  // namespace

bool GeometryUtils::CircleLineIntersection(const Vector3& start, const Vector3& dir, float castDistance, float radius,
                                           const Vector3& p1, const Vector3& p2, bool allowPointCollisions,
                                           ContactInfo& contactInfo) {
    auto endPoint = [&](const Vector3& point) {
        return allowPointCollisions && CirclePointIntersection(start, dir, castDistance, radius, point, contactInfo);
    };
    const Vector3 L(p2.x - p1.x, p2.y - p1.y, 0.f);
    const float lengthL = Length2D(L);
    const Vector3 u = lengthL > 0.f ? L / lengthL : Vector3(0.f);
    const Vector3 n(-u.y, u.x, 0.f);

    const float d = dir.x * u.x + dir.y * u.y;
    // Motion along the segment can only meet the end it faces, p1 when travelling from p1 to p2.
    // Returning here also keeps sinTheta, a divisor below, away from zero.
    if (Approximately(std::fabs(d), 1.f)) return endPoint(d > 0.f ? p1 : p2);
    if (dir.x * n.x + dir.y * n.y >= 0.f) return false;

    // theta = acos(d), the angle between the motion and the segment.
    const float sinTheta = SinOfAngle(d);
    const Vector3 V = dir * castDistance;
    const float k = V.x * L.y - V.y * L.x;
    if (Approximately(k, 0.f)) return endPoint(d > 0.f ? p1 : p2);

    // a is how far along the segment the circle touches. The centre's path crosses the line
    // further on, so the radius is taken off. From (0, 4) along (0.6, -0.8) for 10 with radius 1,
    // against (0, 0) to (10, 0), k is 80 and a is 3 - 0.75 = 2.25; below, dist is 5 - 1.25 = 3.75,
    // which puts the centre at (2.25, 1).
    const float a = ((start.y - p1.y) * V.x - (start.x - p1.x) * V.y) / k * lengthL - radius * d / sinTheta;
    if (a < 0.f || a > lengthL) return endPoint(a > 0.f ? p2 : p1);

    const float t = ((start.y - p1.y) * L.x - (start.x - p1.x) * L.y) / k;
    const float dist = t * castDistance - radius / sinTheta;
    // A negative distance down to -radius is still a hit: the circle starts overlapping the line
    // and is set back along its path.
    if (dist < -radius || dist > castDistance) return false;

    contactInfo.distance = dist;
    contactInfo.position = start + dir * dist;
    contactInfo.normal = n;
    return true;
}

bool GeometryUtils::CirclePointIntersection(const Vector3& start, const Vector3& dir, float castDistance, float radius,
                                            const Vector3& point, ContactInfo& contactInfo) {
    const Vector3 D = point - start;
    const float m2 = D.x * D.x + D.y * D.y + D.z * D.z;
    // Plainly out of reach (off the path by more than the radius, behind the start or beyond the
    // sweep): no need for the exact test. The margins keep borderline cases to it.
    const float along = dir.x * D.x + dir.y * D.y + dir.z * D.z;
    const float r2 = radius * radius;
    if (m2 - along * along > r2 * 1.001f + 1e-6f || along < -radius * 1.001f - 1e-3f ||
        along > castDistance + radius * 1.001f + 1e-3f)
        return false;
    const float m = std::sqrt(m2);
    if (!(m > kSmallestFloat)) {
        engine::Debug::LogError("Circle intersected at center");
        return false;
    }
    const float c = (dir.x * D.x + dir.y * D.y + dir.z * D.z) / m;
    const float h = m * SinOfAngle(c);
    if (h > radius) return false;
    // h is the point's distance from the path and sqrt(q) the chord the path cuts through a circle
    // of this radius around the point. Half of it lies before the nearest approach: for radius 1,
    // h 0.6 and m * c 4, a is 4 - 0.8 = 3.2.
    const float q = 4.f * radius * radius - 4.f * h * h;
    float a = m * c;
    if (!Approximately(q, 0.f)) a -= std::sqrt(q) / 2.f;
    if (a < 0.f || a > castDistance) return false;

    contactInfo.distance = a;
    contactInfo.position = start + dir * a;
    contactInfo.normal = Normalize2D(contactInfo.position - point);
    contactInfo.isPoint = true;
    return true;
}

bool GeometryUtils::LinePointIntersection2D(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                                            Vector3& intersection) {
    const float ax = p2.x - p1.x, ay = p2.y - p1.y;
    const float bx = p4.x - p3.x, by = p4.y - p3.y;
    const float k = ax * by - ay * bx;
    if (Approximately(k, 0.f)) return false;
    // w is the share of the way from p1 to p2: (0, 0) to (10, 0) crossed by the line x = 4 gives
    // 0.4.
    const float w = ((p1.y - p3.y) * bx - (p1.x - p3.x) * by) / k;
    if (w < 0.f || w > 1.f) return false;
    intersection = Vector3(p1.x + ax * w, p1.y + ay * w, 0.f);
    return true;
}

Vector3 GeometryUtils::Downhill(const Vector3& normal) {
    // Turns (x, y) into (y, -x), so a normal of (0.6, 0.8) gives (0.8, -0.6).
    const Vector3 t = glm::cross(normal, Vector3(0.f, 0.f, 1.f));
    const float l = glm::length(t);
    return l > 0.f ? t / l : Vector3(1.f, 0.f, 0.f);
}

void GeometryUtils::CalculateNormal(const Vector3& p1, const Vector3& p2, Vector3& normal) {
    normal = Normalize2D(Vector3(p1.y - p2.y, p2.x - p1.x, 0.f));
}
