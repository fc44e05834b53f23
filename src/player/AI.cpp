// The AI actors that ride or fly beside the player.
#include "player/AI.h"
#include "player/Avalanche.h"
#include "player/Flyer.h"

#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "world/Terrain.h"

#include "engine/GameObject.h"

using engine::Vector3;
namespace m = engine::math;

void AI::AIStep() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || !gm->Started()) return;
    // The actor's own position is the one point tested, so it goes when the snow covers that
    // point, not when it first touches the sprite.
    if (const Avalanche* avalanche = Avalanche::Instance(); avalanche && avalanche->Contains(transform().position()))
        Pool::Despawn(&gameObject());
}

void AIFlyer::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("heightAboveTerrain", heightAboveTerrain);
    f("diveRecoveryAngle", diveRecoveryAngle);
}

void AIFlyer::AIStep() {
    // This may send the actor back to the pool, hence the activeSelf test before it is steered.
    AI::AIStep();
    Flyer* flyer = m_flyer.Get();
    const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    if (!flyer || !terrain || !gameObject().activeSelf()) return;
    float h = 0.f;
    Vector3 n;
    if (!terrain->GetHeightAndNormal(transform().position(), h, n)) return;
    // Over flat ground level flight gives 90 degrees and a dive of 20 gives 110, which is above
    // the default limit and turns lift on.
    if (transform().position().y - h < heightAboveTerrain)
        flyer->SetLiftInput(m::Angle(transform().right(), n) > diveRecoveryAngle ? 1.f : 0.f);
    else
        flyer->SetLiftInput(0.f);
}

void AISkier::AIStep() {
    // The sprite is chosen before the base step, which may despawn the actor. Without a collider
    // it counts as airborne.
    if (AnimatedSprite* s = sprite.Get()) {
        const CircleCollider* body = m_collider.Get();
        const std::string_view wanted = body && body->OnGround() ? "idle" : "glide";
        if (s->CurrentAnimation() != wanted) s->PlayAnimation(wanted, false);
    }
    AI::AIStep();
}
