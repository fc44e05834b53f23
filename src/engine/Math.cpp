/*
 * Angle and rotation helpers over glm, without state. Callers work in degrees, and radians appear
 * only around the glm and standard library calls. Repeat360 does the wrapping for the other angle
 * functions.
 */
#include "engine/Math.h"

namespace engine::math {

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    // A zero-length vector gives 0 instead of a division by zero.
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float d = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(d) * kRad2Deg;
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    // fmod keeps the sign: -30 stays -30 and becomes 330 here.
    if (r < 0.f) r += 360.f;
    // A tiny negative plus 360 can round to exactly 360, which must become 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}

float DeltaAngle(float current, float target) {
    float d = Repeat360(target - current);
    // From 10 to 350 the wrapped 340 becomes -20, the shorter way round.
    if (d > 180.f) d -= 360.f;
    return d;
}

Quaternion AngleAxisZ(float degrees) { return glm::angleAxis(degrees * kDeg2Rad, Vector3(0, 0, 1)); }

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = glm::length(forward) > 1e-12f ? glm::normalize(forward) : Vector3(0, 0, 1);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-12f) {
        // Up parallel to forward: any perpendicular right axis will do.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    // The axes are the matrix's columns, so +Z maps onto `f`.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float EulerZ(const Quaternion& q) {
    // Angle of the rotated right axis in the XY plane.
    Vector3 right = q * Vector3(1, 0, 0);
    return Repeat360(std::atan2(right.y, right.x) * kRad2Deg);
}

Vector3 EulerAngles(const Quaternion& q) {
    Vector3 e = glm::degrees(glm::eulerAngles(q));
    return Vector3(Repeat360(e.x), Repeat360(e.y), Repeat360(e.z));
}

Quaternion Euler(const Vector3& degrees) {
    // Z, then X, then Y, as the usual engines apply Euler angles.
    return glm::angleAxis(degrees.y * kDeg2Rad, Vector3(0, 1, 0)) * glm::angleAxis(degrees.x * kDeg2Rad, Vector3(1, 0, 0)) *
           glm::angleAxis(degrees.z * kDeg2Rad, Vector3(0, 0, 1));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping one takes the shorter arc.
    Quaternion bb = glm::dot(a, b) < 0.f ? -b : b;
    // Blending by component shortens the quaternion, hence the normalising.
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

}  // namespace engine::math
