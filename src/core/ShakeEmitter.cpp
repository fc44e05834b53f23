#include "core/ShakeEmitter.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

#include <glm/geometric.hpp>

void ShakeEmitter::Fields(engine::FieldVisitor& f) {
    f("accelerationThreshold", accelerationThreshold);
    f("emitStopDelay", emitStopDelay);
    f("startActive", startActive);
}

void ShakeEmitter::StartEmitting() {
    if (engine::ParticleEmitter* emitter = m_emitter.Get()) emitter->emit = true;
    m_emitTimer = emitStopDelay;
}

void ShakeEmitter::Start() {
    m_emitter = GetComponent<engine::ParticleEmitter>();
    if (startActive) StartEmitting();
}

void ShakeEmitter::Update() {
    if (glm::length(engine::Input::acceleration()) > accelerationThreshold) {
        StartEmitting();
    } else if (m_emitTimer > 0.f) {
        m_emitTimer -= engine::Time::deltaTime();
        if (m_emitTimer <= 0.f)
            if (engine::ParticleEmitter* emitter = m_emitter.Get()) emitter->emit = false;
    }
}
