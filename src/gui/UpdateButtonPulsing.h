#pragma once
// Makes its object breathe in scale on real time, to draw the eye.
#include "core/ButtonPulse.h"

#include "engine/Component.h"
#include "engine/Math.h"

class UpdateButtonPulsing : public engine::Behaviour {
public:
    engine::Vector3 Self{1.f};  // the rest scale
    float amount = ButtonPulse::kAmount;
    float Speed = 2.f;
    float period = ButtonPulse::kRate;

    void Fields(engine::FieldVisitor& f) override;
    void updateButton(engine::Transform& node, float period, float amount);

protected:
    void Update() override;

private:
    double m_lastUpdateTime = 0.0;  // 0: not started
    float m_stateTimer = 0.f;
};
