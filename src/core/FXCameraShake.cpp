/*
 * Asks the follow camera for a shake whose strength falls off linearly with distance, and does
 * nothing without a camera.
 */
#include "core/FXCameraShake.h"

#include "core/FollowCamera.h"

#include "engine/GameObject.h"

#include <cmath>

void FXCameraShake::Fields(engine::FieldVisitor& f) {
    f("magnitude", magnitude);
    f("duration", duration);
    f("radius", radius);
    f("persistent", persistent);
}

void FXCameraShake::Validate(engine::FieldErrors& e) const { e.Require(radius > 0.f, "radius", "must be above 0"); }

void FXCameraShake::TriggerShake() {
    FollowCamera* camera = FollowCamera::Instance();
    if (!camera) return;
    // Depth is left out, so the camera's distance in z does not weaken the shake. With radius 10,
    // a distance of 4 gives 0.6 of magnitude.
    const engine::Vector3 d = camera->transform().position() - transform().position();
    const float r = std::sqrt(d.x * d.x + d.y * d.y);
    if (r < radius) camera->Shake(duration, (1.f - r / radius) * magnitude);
}

void FXCameraShake::OnEnable() {
    TriggerShake();
    if (!persistent) gameObject().SetActive(false);
}

void FXCameraShake::Update() {
    if (persistent) TriggerShake();
}
