// Snowball locomotion: a ball that grows as it rolls downhill and jumps on lift input.
#include "player/Snowball.h"

#include "world/GeometryUtils.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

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

// Field checks only report; FixedUpdate and OnEnable divide by these values.
void Snowball::Validate(engine::FieldErrors& e) const {
    // The spin divides by the radius and the forward ratio by the speed cap.
    e.Require(minRadius > 0.f, "minRadius", "must be above 0");
    e.Require(maxRadius >= minRadius, "maxRadius", "must not be below minRadius");
    e.Require(minSpeed > 0.f, "minSpeed", "must be above 0");
}

void Snowball::Awake() {
    m_collider = GetComponent<CircleCollider>();
    // The authored scale stands for a ball of radius 1. OnEnable and Grow multiply it by the
    // radius, so at radius 2 the node draws at twice this scale.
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
    // Starts the spin at the rolling speed, so a ball enabled while moving does not spin up from
    // rest: velocity 20 at radius 1 gives 20 radians per second.
    m_rotationSpeed = glm::length(body->velocity) / minRadius;
}

void Snowball::SetLiftInput(float value) {
    const CircleCollider* body = m_collider.Get();
    // The test compares with the previous input, so it must run before m_liftInput is overwritten.
    // A press in the air is dropped, not kept for the landing.
    if (value > 0.f && m_liftInput == 0.f && body && body->OnGround()) m_jumpInput = 1.f;
    m_liftInput = value;
}

void Snowball::Grow(float growAmount) {
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    const float before = body->radius;
    // The cap can cut the growth short, so the position moves by the real change: 1.9 plus 0.3
    // stops at 2, and the centre shifts by 0.1 along the normal.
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
    // Must run before the jump below clears m_jumpInput: if lift was released since the press, the
    // waiting jump alone keeps the suction off.
    body->suction = (m_liftInput > 0.f || m_jumpInput > 0.f) ? 0.f : groundSuction;
    // Forward speed as a share of the cap, with backward motion counted as 0. At speed 20 under a
    // cap of 40, r is 0.5 and the default jump impulse is 15.
    const float r = body->maxSpeed > 0.f ? std::clamp(glm::dot(transform().right(), body->velocity) / body->maxSpeed, 0.f, 1.f) : 0.f;
    if (m_jumpInput > 0.f) {
        body->velocity.y += m::Lerp(minJumpImpulse, maxJumpImpulse, r);
        m_jumpInput = 0.f;
    }
    if (body->OnGround()) {
        const Vector3 t = GeometryUtils::Downhill(body->GroundContactInfo().normal);
        const float g = glm::dot(t, body->velocity);
        // Adds no more than the speed still missing: at 39.9 under a cap of 40, a step of 0.02
        // could give 0.2 but gives 0.1. A ball already faster is not braked.
        if (g < body->maxSpeed) body->velocity += t * std::min(body->maxSpeed - g, groundAcceleration * dt);
        if (body->radius > 0.f) m_rotationSpeed = m::Lerp(m_rotationSpeed, g / body->radius, groundRotationFriction * dt);
        Grow(growRate * dt);
        m_airTimer = 0.f;
    } else {
        m_rotationSpeed = m::Lerp(m_rotationSpeed, 0.f, airRotationDrag * dt);
        m_airTimer += dt;
    }
    // The spin is in radians per second and positive when rolling downhill; the minus sign turns
    // it the other way about z. At 2 radians per second, a step of 0.02 turns the node by about
    // 2.3 degrees.
    if (engine::GameObject* node = rotationNode.Get())
        node->transform().SetLocalRotation(m::AngleAxisZ(-m_rotationSpeed * m::kRad2Deg * dt) *
                                           node->transform().localRotation());
}
