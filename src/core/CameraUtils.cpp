#include "core/CameraUtils.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"

bool CameraUtils::IsPointVisible(const engine::Vector3& worldPoint) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return true;
    // Every moving body asks this each physics step: the view-space point by the camera's inverse
    // rotation, without building its matrices.
    const engine::Transform& t = camera->transform();
    const engine::Vector3 v = glm::conjugate(t.rotation()) * (worldPoint - t.position());
    const float halfHeight = camera->HalfHeightAt(v.z);
    if (!(halfHeight > 0.f)) return false;
    const float x = v.x / (2.f * halfHeight * camera->aspect()) + 0.5f;
    const float y = v.y / (2.f * halfHeight) + 0.5f;
    return x >= -1.f && x <= 1.f && y >= -1.f && y <= 1.f;
}
