// The snowball and flyer locomotion and the AI actors that ride or fly beside the player.
#include "player/AI.h"
#include "player/Avalanche.h"
#include "player/Flyer.h"
#include "player/Snowball.h"

#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "world/Terrain.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

namespace {
const Vector3 kForward(0.f, 0.f, 1.f);
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
// The surface tangent pointing towards +X, not always down: the normal (0.6, 0.8, 0) gives (0.8,
// -0.6, 0), which descends, but (-0.6, 0.8, 0) gives (0.8, 0.6, 0), which climbs. A normal without
// any X or Y part falls back to plain +X, so no caller divides by zero.
Vector3 Downhill(const Vector3& normal) {
    const Vector3 t = glm::cross(normal, kForward);
    const float l = glm::length(t);
    return l > 0.f ? t / l : Vector3(1.f, 0.f, 0.f);
}
}  // namespace

// ================================================================ snowball

void Snowball::Fields(engine::FieldVisitor& f) {
    f("rotationNode", rotationNode);
    f("scaleNode", scaleNode);
    f("growRate", growRate);
    f("minRadius", minRadius);
    f("maxRadius", maxRadius);
    f("minSpeed", minSpeed);
    f("minJumpImpulse", minJumpImpulse);
    f("maxJumpImpulse", maxJumpImpulse);
    f("groundAcceleration", groundAcceleration);
    f("groundSuction", groundSuction);
    f("groundRotationFriction", groundRotationFriction);
    f("airRotationDrag", airRotationDrag);
}

void Snowball::Validate(engine::FieldErrors& e) const {
    // The spin divides by the radius and the forward ratio by the speed cap.
    e.Require(minRadius > 0.f, "minRadius", "must be above 0");
    // Grow caps the radius at maxRadius, so a smaller maximum would shrink the ball on its first
    // growth step.
    e.Require(maxRadius >= minRadius, "maxRadius", "must not be below minRadius");
    e.Require(minSpeed > 0.f, "minSpeed", "must be above 0");
}

// The node's scale is read once and taken as that of a ball of radius 1. Later code multiplies
// this stored value, so enabling the ball again does not compound the scale of an earlier run.
void Snowball::Awake() {
    m_collider = GetComponent<CircleCollider>();
    if (engine::GameObject* node = scaleNode.Get()) m_initialScale = node->transform().localScale();
}

void Snowball::OnEnable() {
    m_liftInput = m_jumpInput = 0.f;
    m_airTimer = 0.f;
    m_rotationSpeed = 0.f;
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    body->radius = minRadius;
    if (engine::GameObject* node = scaleNode.Get()) node->transform().SetLocalScale(m_initialScale * minRadius);
    body->maxSpeed = minSpeed;
    // Starts the spin at rolling speed, v / r, so the ball does not visibly spin up from rest: 6
    // units per second on a radius of 0.5 gives 12 radians per second.
    m_rotationSpeed = glm::length(body->velocity) / minRadius;
}

// Arms a jump only on the change from zero to a positive input while grounded. Holding the input
// does not jump again, and a press in the air is not remembered for the landing. The old
// m_liftInput must therefore be tested before it is overwritten.
void Snowball::SetLiftInput(float value) {
    const CircleCollider* body = m_collider.Get();
    if (value > 0.f && m_liftInput == 0.f && body && body->OnGround()) m_jumpInput = 1.f;
    m_liftInput = value;
}

// Sets the radius, the visual scale and the position together. The ball moves by the growth that
// really happened, not by growAmount: from 2.95 with a maximum of 3, an amount of 0.1 lifts it by
// 0.05, and at full size it no longer moves.
void Snowball::Grow(float growAmount) {
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    const float before = body->radius;
    body->radius = std::min(body->radius + growAmount, maxRadius);
    if (engine::GameObject* node = scaleNode.Get()) node->transform().SetLocalScale(m_initialScale * body->radius);
    // The ball stays on the surface as it grows.
    if (body->OnGround())
        transform().SetPosition(transform().position() + body->GroundContactInfo().normal * (body->radius - before));
}

void Snowball::FixedUpdate() {
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    const float dt = engine::Time::deltaTime();
    // Suction would hold the ball down against the jump. The pending jump is tested as well
    // because the input may have been released again before this step ran.
    body->suction = (m_liftInput > 0.f || m_jumpInput > 0.f) ? 0.f : groundSuction;
    const float r = body->maxSpeed > 0.f ? std::clamp(glm::dot(transform().right(), body->velocity) / body->maxSpeed, 0.f, 1.f) : 0.f;
    if (m_jumpInput > 0.f) {
        // A faster roll jumps harder: impulses of 4 and 8 at half the speed cap add 6 to the
        // vertical speed. Clearing the request afterwards makes each press count once.
        body->velocity.y += Lerp(minJumpImpulse, maxJumpImpulse, r);
        m_jumpInput = 0.f;
    }
    if (body->OnGround()) {
        const Vector3 t = Downhill(body->GroundContactInfo().normal);
        const float g = glm::dot(t, body->velocity);
        // The push is cut to what is missing up to the cap: at 9.9 of 10 it adds 0.1 at most. A
        // ball already above the cap is not slowed here.
        if (g < body->maxSpeed) body->velocity += t * std::min(body->maxSpeed - g, groundAcceleration * dt);
        if (body->radius > 0.f) m_rotationSpeed = Lerp(m_rotationSpeed, g / body->radius, groundRotationFriction * dt);
        Grow(growRate * dt);
        m_airTimer = 0.f;
    } else {
        // In the air the spin fades towards zero and the ball does not grow.
        m_rotationSpeed = Lerp(m_rotationSpeed, 0.f, airRotationDrag * dt);
        m_airTimer += dt;
    }
    // The spin is in radians per second and the rotation in degrees. The minus sign makes a ball
    // moving towards +X roll forwards.
    if (engine::GameObject* node = rotationNode.Get())
        node->transform().SetLocalRotation(m::AngleAxisZ(-m_rotationSpeed * m::kRad2Deg * dt) *
                                           node->transform().localRotation());
}

// ================================================================ flyer

void Flyer::Fields(engine::FieldVisitor& f) {
    f("defaultSpeed", defaultSpeed);
    f("acceleration", acceleration);
    f("minLateralDrag", minLateralDrag);
    f("maxLateralDrag", maxLateralDrag);
    f("minGravityRotationSpeed", minGravityRotationSpeed);
    f("maxGravityRotationSpeed", maxGravityRotationSpeed);
    f("minInputRotationSpeed", minInputRotationSpeed);
    f("maxInputRotationSpeed", maxInputRotationSpeed);
    f("minWindRotationSpeed", minWindRotationSpeed);
    f("maxWindRotationSpeed", maxWindRotationSpeed);
    f("maxWindSpeedForRotation", maxWindSpeedForRotation);
    f("groundRotationFilter", groundRotationFilter);
    f("groundRotationOffset", groundRotationOffset);
    f("groundAcceleration", groundAcceleration);
    f("groundSuction", groundSuction);
    f("groundDrag", groundDrag);
}

void Flyer::Awake() { m_collider = GetComponent<CircleCollider>(); }

// A flyer is in s_allFlyers just while it is enabled. OnDisable has to take it out again, or the
// list would keep a raw pointer to a disabled or destroyed flyer.
void Flyer::OnEnable() {
    m_liftInput = 0.f;
    m_throttleInput = 1.f;
    m_windVelocity = Vector3(0.f);
    s_allFlyers.push_back(this);
}

void Flyer::OnDisable() { std::erase(s_allFlyers, this); }

void Flyer::FixedUpdate() {
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    const float dt = engine::Time::deltaTime();
    body->suction = m_liftInput > 0.f ? 0.f : groundSuction;
    const Vector3 w = m_windVelocity;
    // Speed relative to the air. The forward share r and the sideways speed l come from it, so a
    // tailwind lowers the airspeed that steering and thrust see.
    const Vector3 q = body->velocity - w;
    const float f = glm::dot(transform().right(), q);
    const float r = body->maxSpeed > 0.f ? std::clamp(f / body->maxSpeed, 0.f, 1.f) : 0.f;
    const float l = glm::dot(transform().up(), q);
    if (body->OnGround()) {
        const Vector3 n = body->GroundContactInfo().normal;
        body->drag = groundDrag;
        body->velocity += Downhill(n) * groundAcceleration * m_throttleInput * dt;
        // The normal's angle less 90 degrees puts the nose along the slope: a flat normal (0, 1)
        // gives 0, and (0.6, 0.8) gives about -37, nose down. groundRotationOffset tilts it from
        // there.
        const Quaternion target = m::AngleAxisZ(std::atan2(n.y, n.x) * m::kRad2Deg - 90.f + groundRotationOffset);
        transform().SetRotation(glm::normalize(glm::slerp(transform().rotation(), target, std::min(1.f, groundRotationFilter * dt))));
    } else {
        body->drag = 0.f;
        float windTurn = 0.f;
        const float windSpeed = glm::length(w);
        if (windSpeed > 0.f && maxWindSpeedForRotation > 0.f) {
            const float k = std::min(1.f, windSpeed / maxWindSpeedForRotation);
            // This vector is the velocity turned by -90 degrees, so its dot product with the nose
            // is minus the sine of the angle between them. With positive rates the wind swings the
            // nose towards the direction of travel: 30 degrees above it turns back at half the
            // rate.
            const Vector3 c = glm::cross(body->velocity, kForward);
            const float cl = glm::length(c);
            if (cl > 0.f)
                windTurn = glm::dot(transform().right(), c / cl) * Lerp(minWindRotationSpeed, maxWindRotationSpeed, k);
        }
        // The cosine is 1 for a level nose, 0 for a vertical one and negative when flying
        // backwards, so a positive gravity turn pulls the nose down from either side and stops
        // once it points straight down.
        const float cosHeading = glm::dot(transform().right(), Vector3(1.f, 0.f, 0.f));
        // The bounds are passed in reverse: gravity turns the nose at the maximum rate at
        // standstill and at the minimum at full speed, while the input rate runs from its minimum
        // to its maximum.
        const float gravityTurn = Lerp(maxGravityRotationSpeed, minGravityRotationSpeed, r);
        const float inputTurn = Lerp(minInputRotationSpeed, maxInputRotationSpeed, r);
        transform().SetRotation(m::AngleAxisZ(dt * (windTurn + inputTurn * m_liftInput - cosHeading * gravityTurn)) *
                                transform().rotation());
        if (f < defaultSpeed) body->velocity += transform().right() * acceleration * m_throttleInput * dt;
        // Squaring keeps sideways drag weak at low speed: half the cap gives a quarter of the way
        // from minimum to maximum. The amount removed is limited to l, so a long step does not
        // push the flyer the other way.
        const float d = Lerp(minLateralDrag, maxLateralDrag, r * r);
        const Vector3 u = transform().up();
        if (l > 0.f)
            body->velocity -= u * std::min(l, d * dt);
        else
            body->velocity += u * std::min(-l, d * dt);
    }
    // Wind lasts for one step, so whatever blows on the flyer has to supply it again before the
    // next one.
    m_windVelocity = Vector3(0.f);
}

// ================================================================ AI actors

void AI::AIStep() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || !gm->Started()) return;
    if (const Avalanche* avalanche = Avalanche::Instance(); avalanche && avalanche->Contains(transform().position()))
        Pool::Despawn(&gameObject());
}

void AIFlyer::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("heightAboveTerrain", heightAboveTerrain);
    f("diveRecoveryAngle", diveRecoveryAngle);
}

void AIFlyer::AIStep() {
    AI::AIStep();
    Flyer* flyer = m_flyer.Get();
    const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    // The base step may just have despawned this object, so its active state is tested before
    // steering.
    if (!flyer || !terrain || !gameObject().activeSelf()) return;
    float h = 0.f;
    Vector3 n;
    if (!terrain->GetHeightAndNormal(transform().position(), h, n)) return;
    // Lifts only when too low and not already climbing enough. Level flight over flat ground is 90
    // degrees from the normal, so a diveRecoveryAngle of 80 lifts there but lets go once the nose
    // is more than 10 degrees up.
    if (transform().position().y - h < heightAboveTerrain)
        flyer->SetLiftInput(m::Angle(transform().right(), n) > diveRecoveryAngle ? 1.f : 0.f);
    else
        flyer->SetLiftInput(0.f);
}

void AISkier::AIStep() {
    // The wanted animation ("idle" on the ground, "glide" in the air) plays once sprite sheets do.
    AI::AIStep();
}
