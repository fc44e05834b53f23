/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the list that main and allCameras read. A world point goes
 * through the camera matrix to viewport coordinates, 0 to 1 across the camera's rect, and then to
 * screen pixels; the opposite functions undo these steps. In both directions z carries the view
 * depth unchanged.
 */
#include "engine/render/Camera.h"

#include "engine/GameObject.h"
#include "engine/render/Graphics.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

void Camera::Fields(FieldVisitor& f) {
    f("isMainCamera", isMainCamera);
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("depth", depth);
    f("cullingMask", cullingMask);
    f("rect", rect);
    f("clearFlags", clearFlags);
    f("backgroundColor", backgroundColor);
}

void Camera::Validate(FieldErrors& e) const {
    // The projection divides by orthographicSize and by the rect's width and height, and the
    // tangent of half the angle grows without bound towards 180 degrees.
    e.Require(orthographicSize > 0.f, "orthographicSize", "must be above 0");
    e.Require(fieldOfView > 0.f && fieldOfView < 180.f, "fieldOfView", "must lie between 0 and 180 degrees");
    e.Require(rect.z > 0.f && rect.w > 0.f, "rect", "width and height must be above 0");
    e.Require(farClipPlane > nearClipPlane, "farClipPlane", "must be beyond nearClipPlane");
}

void Camera::OnEnable() { Enabled().push_back(this); }
void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    // With several main cameras, the one enabled first wins, whatever its depth.
    for (Camera* c : Enabled())
        if (c->isMainCamera) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    // Rebuilt in place each frame: a stable insertion sort of the few cameras allocates nothing.
    static std::vector<Camera*> out;
    out.assign(Enabled().begin(), Enabled().end());
    for (size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        size_t j = i;
        // The strict comparison keeps cameras of equal depth in the order they were enabled. The
        // returned list is shared, and the next call rewrites it.
        for (; j > 0 && out[j - 1]->depth > c->depth; --j) out[j] = out[j - 1];
        out[j] = c;
    }
    return out;
}

// At least one pixel, so aspect never divides by zero.
float Camera::pixelWidth() const { return std::max(1.f, rect.z * float(Graphics::Get().ScreenWidth())); }
float Camera::pixelHeight() const { return std::max(1.f, rect.w * float(Graphics::Get().ScreenHeight())); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

float Camera::HalfHeightAt(float viewDepth) const {
    // At 90 degrees and depth 10 the half height is 10 * tan(45) = 10.
    return orthographic ? orthographicSize : viewDepth * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
}

Matrix4 Camera::WorldToCameraMatrix() const {
    // No scale: a camera's units are the world's.
    Matrix4 m = glm::mat4_cast(glm::conjugate(transform().rotation()));
    // The translation applies to a point first, then the inverse rotation.
    return glm::translate(m, -transform().position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 v = Vector3(WorldToCameraMatrix() * Vector4(world, 1.f));
    float half = HalfHeightAt(v.z);
    // In the camera's own plane the perspective half height is 0, and this avoids dividing by it.
    // Behind the camera it is negative, which mirrors x and y, so callers should check z.
    if (!orthographic && std::fabs(v.z) < 1e-20f) half = 1e-20f;
    return {v.x / (2.f * half * aspect()) + 0.5f, v.y / (2.f * half) + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    // vp.z is depth along the view direction, not distance along a ray; in perspective, depth 0
    // gives the camera's position for any x and y.
    float half = HalfHeightAt(vp.z);
    Vector3 local((vp.x - 0.5f) * 2.f * half * aspect(), (vp.y - 0.5f) * 2.f * half, vp.z);
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& vp) const {
    float sw = float(Graphics::Get().ScreenWidth()), sh = float(Graphics::Get().ScreenHeight());
    // With rect (0.5, 0, 0.5, 1) on a screen 800 wide, viewport x 0.5 becomes (0.5 + 0.25) * 800 =
    // 600.
    return {(rect.x + vp.x * rect.z) * sw, (rect.y + vp.y * rect.w) * sh, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& sp) const {
    float sw = float(Graphics::Get().ScreenWidth()), sh = float(Graphics::Get().ScreenHeight());
    return {(sp.x / sw - rect.x) / rect.z, (sp.y / sh - rect.y) / rect.w, sp.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    Vector3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    // Orthographic rays are parallel. Perspective rays spread, so their direction comes from a
    // second point on the far plane, which must differ from the near one.
    if (orthographic) return {nearPoint, transform().forward()};
    Vector3 farPoint = ViewportToWorldPoint({vp.x, vp.y, farClipPlane});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
