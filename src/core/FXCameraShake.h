#pragma once
// A shake source in the world: when enabled it shakes the camera, harder the closer it is, then
// switches itself off (a persistent one keeps shaking every frame).
#include "engine/Component.h"
#include "engine/Fields.h"

class FXCameraShake : public engine::Behaviour {
public:
    float magnitude = 1.f;
    float duration = 1.f;
    float radius = 10.f;
    bool persistent = false;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    void TriggerShake();

protected:
    void OnEnable() override;
    void Update() override;
};
