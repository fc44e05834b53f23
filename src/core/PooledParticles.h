#pragma once
// Restarts the particle emitters of a pooled instance on each spawn and returns one-shot effects to
// the pool once their particles have died out.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/ParticleEmitter.h"

#include <vector>

class PooledParticles : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ParticleEmitter>> emitOnStart;
    std::vector<engine::Ref<engine::ParticleEmitter>> autoStopEmitters;
    bool despawnOnAutoStop = false;
    std::vector<engine::Ref<engine::ParticleAnimator>> animators;
    int updateCount = 0;

    // Attaches the component to a new instance's root and takes over its emitters.
    static void Apply(engine::GameObject& root);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void TakeOverAutoDestruct();
    void GatherAnimators();
};
