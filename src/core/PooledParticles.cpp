/*
 * Lets a pooled effect play again on each spawn and go back to the pool when it runs dry. Apply
 * notes which emitters start out emitting and turns off self-destruction on the animators, which
 * would destroy a pooled object. Enabling switches the noted emitters back on; updates then watch
 * the one-shot emitters and despawn the object if the one on its root is empty.
 */
#include "core/PooledParticles.h"

#include "core/Pool.h"

#include <algorithm>

using engine::ParticleAnimator;
using engine::ParticleEmitter;
using engine::Ref;

void PooledParticles::Apply(engine::GameObject& root) {
    PooledParticles* self = root.AddComponent<PooledParticles>();
    // The set-up belongs to the attaching itself; an inactive instance wakes only later.
    self->GatherAnimators();
    for (auto& ref : self->animators) {
        ParticleAnimator* animator = ref.Get();
        if (!animator) continue;
        ParticleEmitter* emitter = animator->gameObject().GetComponent<ParticleEmitter>();
        if (!emitter) continue;
        if (emitter->emit) self->emitOnStart.push_back(emitter);
        if (animator->autodestruct) {
            animator->autodestruct = false;
            self->autoStopEmitters.push_back(emitter);
            if (&animator->gameObject() == &root) self->despawnOnAutoStop = true;
        }
    }
}

void PooledParticles::Awake() { GatherAnimators(); }

void PooledParticles::GatherAnimators() {
    // Both Apply and Awake come here; whichever is second must not list the animators twice.
    if (!animators.empty()) return;
    for (ParticleAnimator* a : gameObject().GetComponentsInChildren<ParticleAnimator>(true)) animators.push_back(a);
}

void PooledParticles::TakeOverAutoDestruct() {
    // The pool, not the animator, decides when an effect's object goes.
    for (auto& ref : animators) {
        ParticleAnimator* animator = ref.Get();
        if (!animator || !animator->autodestruct) continue;
        ParticleEmitter* emitter = animator->gameObject().GetComponent<ParticleEmitter>();
        if (!emitter) continue;
        animator->autodestruct = false;
        // An animator whose flag is set again later is already listed, so its emitter is not added
        // twice.
        if (std::find(autoStopEmitters.begin(), autoStopEmitters.end(), Ref<ParticleEmitter>(emitter)) ==
            autoStopEmitters.end())
            autoStopEmitters.push_back(emitter);
        if (&animator->gameObject() == &gameObject()) despawnOnAutoStop = true;
    }
}

void PooledParticles::OnEnable() {
    TakeOverAutoDestruct();
    for (auto& ref : emitOnStart)
        if (ParticleEmitter* e = ref.Get()) e->emit = true;
    updateCount = 0;
}

void PooledParticles::Update() {
    // Checks start on the third update after enabling, since an emitter that has not yet produced
    // particles would look finished.
    if (++updateCount < 3) return;
    TakeOverAutoDestruct();
    for (auto& ref : autoStopEmitters) {
        ParticleEmitter* emitter = ref.Get();
        if (!emitter || emitter->particleCount() > 0) continue;
        // Stopped for this spawn only: OnEnable turns it on again if it is in emitOnStart.
        if (emitter->emit) emitter->emit = false;
        if (despawnOnAutoStop && &emitter->gameObject() == &gameObject()) {
            Pool::Despawn(&gameObject());
            return;
        }
    }
}

void PooledParticles::OnDisable() {
    // Leftover particles would otherwise carry over into the next spawn.
    gameObject().ForEachComponentInChildren<ParticleEmitter>([](ParticleEmitter* e) { e->ClearParticles(); }, true);
}
