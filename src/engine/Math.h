#pragma once
// Maths on glm, with the few helpers the game's rules are written against.
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;
using Matrix4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 57.29578f;
// The smallest positive float is the denormal 1.4e-45, not the machine epsilon.
inline constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();
inline constexpr float kMaxFloat = std::numeric_limits<float>::max();

// |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float)
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), kSmallestFloat * 8.f);
}

// Nearest integer, a half going to the even neighbour.
inline float RoundHalfEven(float v) {
    float r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.f * std::round(v * 0.5f);
    return r;
}
inline int RoundToInt(float v) { return int(RoundHalfEven(v)); }
inline int FloorToInt(float v) { return int(std::floor(v)); }
inline int CeilToInt(float v) { return int(std::ceil(v)); }

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }

// Degrees between two vectors, 0 to 180.
float Angle(const Vector3& from, const Vector3& to);
// Wraps to [0, 360).
float Repeat360(float degrees);
// Smallest signed difference current->target in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

// Rotation about +Z by degrees (counter-clockwise as the camera sees it).
Quaternion AngleAxisZ(float degrees);
// Forward axis onto `forward`, up axis as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// The rotation's angle about Z in [0, 360).
float EulerZ(const Quaternion& q);
Vector3 EulerAngles(const Quaternion& q);
Quaternion Euler(const Vector3& degrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace math
}  // namespace engine
