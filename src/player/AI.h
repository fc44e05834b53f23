#pragma once
// Actors that are not the player: animals skiing or flying beside it. Once the run has started, an
// actor the avalanche reaches goes back to the pool.
#include "player/Flyer.h"

#include "world/AnimatedSprite.h"
#include "world/CircleCollider.h"
#include "world/TerrainLayer.h"

#include "engine/Component.h"

class AI : public engine::Behaviour {
protected:
    void FixedUpdate() override { AIStep(); }
    virtual void AIStep();
};

// Pulls its flyer up when it dives too close to the terrain.
class AIFlyer : public AI {
public:
    TerrainLayer terrainLayer = TerrainLayer::Game;
    float heightAboveTerrain = 10.f;
    float diveRecoveryAngle = 90.f;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void Awake() override { m_flyer = GetComponent<Flyer>(); }
    void AIStep() override;

private:
    engine::Ref<Flyer> m_flyer;
};

// Plays its sprite's "idle" on the snow and "glide" in the air.
class AISkier : public AI {
public:
    engine::Ref<AnimatedSprite> sprite;

    void Fields(engine::FieldVisitor& f) override { f("sprite", sprite); }

protected:
    void Awake() override { m_collider = GetComponent<CircleCollider>(); }
    void AIStep() override;

private:
    engine::Ref<CircleCollider> m_collider;
};
