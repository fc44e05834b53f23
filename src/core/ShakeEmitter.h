#pragma once
// Switches a particle emitter on while the device is being shaken, and off a little after.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/render/ParticleEmitter.h"

class ShakeEmitter : public engine::Behaviour {
public:
    float accelerationThreshold = 2.f;  // in units of gravity
    float emitStopDelay = 2.f;
    bool startActive = false;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::ParticleEmitter> m_emitter;
    float m_emitTimer = 0.f;

    void StartEmitting();
};
