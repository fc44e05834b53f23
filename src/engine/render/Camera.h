#pragma once
// A camera looking along its forward axis (+z unrotated). Orthographic cameras show orthographicSize
// units above and below their centre (the GUI camera, 15 units high, has size 7.5). Viewport points
// run 0-1 across the camera's rect (values outside it extrapolate), screen points are pixels from the
// bottom left; z of both is the distance in front of the camera.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"

#include <vector>

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };
ENGINE_ENUM(CameraClearFlags, SolidColor, Depth, Nothing)

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    bool isMainCamera = false;  // Camera::main() is the first enabled camera marked so
    bool orthographic = true;
    float orthographicSize = 5.f;
    float fieldOfView = 60.f;  // vertical, degrees, when not orthographic
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;     // cameras draw in increasing depth
    int cullingMask = -1;  // layers drawn, one bit per layer
    Vector4 rect{0.f, 0.f, 1.f, 1.f};  // x, y, width, height in screen fractions
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};

    void Fields(FieldVisitor& f) override;
    void Validate(FieldErrors& e) const override;

    static Camera* main();
    // Enabled cameras, in increasing depth.
    // Enabled cameras by rising depth; valid until the next call.
    static const std::vector<Camera*>& allCameras();

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, along the view.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // For drawing: world to view space (x right, y up, z forward) and the half-height of the view at
    // view depth 1 (perspective) or anywhere (orthographic).
    Matrix4 WorldToCameraMatrix() const;
    float HalfHeightAt(float viewDepth) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
