/*
 * Moves a circle body by swept collisions and draws it between physics steps. Each step takes up
 * the last simulated position, applies forces to the velocity, then sweeps along it, turning the
 * velocity at each accepted contact before the remaining time is spent. The contact times and
 * records left by that sweep decide whether suction applies in the next step. Update only blends
 * the last two simulated positions, so the transform it leaves is for display.
 */
#include "world/CircleCollider.h"

#include "world/LineCollider.h"
#include "world/Terrain.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

using engine::Time;
using engine::Vector3;
using engine::math::kMaxFloat;
using engine::math::kSmallestFloat;

namespace {
float Now() { return float(Time::time()); }
}  // namespace

void CircleCollider::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("radius", radius);
    f("velocity", velocity);
    f("gravity", gravity);
    f("maxSpeed", maxSpeed);
    f("bounce", bounce);
    f("reflect", reflect);
    f("suction", suction);
    f("drag", drag);
    f("groundContactTimeThreshold", groundContactTimeThreshold);
    f("maxCollisionSteps", maxCollisionSteps);
}

void CircleCollider::Validate(engine::FieldErrors& e) const {
    e.Require(radius > 0.f, "radius", "must be above 0");
    e.Require(maxSpeed >= 0.f, "maxSpeed", "must not be negative");
    e.Require(drag >= 0.f && drag <= 1.f, "drag", "must lie between 0 and 1 (the share removed each step)");
}

void CircleCollider::Awake() {
    m_initialVelocity = velocity;
    m_sqrRadius = radius * radius;
}

void CircleCollider::OnEnable() {
    velocity = m_initialVelocity;
    m_lastGroundContactTime = -kMaxFloat;
    m_lastCeilingContactTime = -kMaxFloat;
    m_lastGroundContactInfo.Invalidate();
    m_lastCeilingContactInfo.Invalidate();
    m_lastPosition = m_secondLastPosition = transform().position();
    m_lastFixedUpdateTime = Now();
}

bool CircleCollider::OnGround() const { return Now() - m_lastGroundContactTime <= groundContactTimeThreshold; }
bool CircleCollider::OnCeiling() const { return Now() - m_lastCeilingContactTime <= groundContactTimeThreshold; }

void CircleCollider::ApplyJumpImpulse(const Vector3& impulse) {
    velocity += impulse;
    m_lastGroundContactTime = Now() - groundContactTimeThreshold - kSmallestFloat;
}

void CircleCollider::PhysicsStep() {
    // A transform moved from outside between steps is overwritten here; OnEnable is where an
    // outside position is taken up.
    transform().SetPosition(m_lastPosition);
    UpdateVelocity();
    UpdateMovement();
    m_secondLastPosition = m_lastPosition;
    m_lastPosition = transform().position();
    // Inside a physics step the clock reads the step's start; drawing measures from its end.
    m_lastFixedUpdateTime = Time::inFixedTimeStep() ? float(Time::fixedTime()) + Time::fixedDeltaTime() : Now();
}

void CircleCollider::UpdateVelocity() {
    const float dt = Time::deltaTime();
    velocity.y += gravity * dt;
    // The normal points away from the ground, so subtracting it pulls the body onto the surface.
    // It comes from an earlier contact, as the sweep runs afterwards.
    if (OnGround() && suction > 0.f) velocity -= m_lastGroundContactInfo.normal * suction * dt;
    if (drag > 0.f) velocity -= velocity * drag;
}

void CircleCollider::UpdateMovement() {
    const float dt = Time::deltaTime();
    const float s = glm::length(velocity);
    // Written negated so that a NaN speed also returns; the divisions by s below need a speed
    // above zero.
    if (!(s > kSmallestFloat)) return;

    engine::Transform& t = transform();
    m_contactInfo.Invalidate();
    float remaining = dt;

    Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    if (terrain && maxCollisionSteps >= 1) {
        const int layer = gameObject().layer();
        for (int step = 0; step < maxCollisionSteps; ++step) {
            if (!terrain->TestCircleCollision(t.position(), radius, velocity, remaining, layer, m_contactInfo)) break;
            GeometryUtils::ContactInfo& c = m_contactInfo;
            t.SetPosition(c.position);
            // s is the speed from before the loop and cancels out in normalSpeed. Motion into the
            // surface makes d negative: a straight drop onto flat ground gives -1, an angle of 180
            // degrees.
            const float d = glm::dot(velocity / s, c.normal);
            c.normalSpeed = s * d;
            // A reflect can make the body faster than s; time never runs backwards.
            remaining = std::max(0.f, remaining - c.distance / s);
            c.angle = std::acos(engine::math::Clamp(d, -1.f, 1.f)) * engine::math::kRad2Deg;

            // A refusal leaves velocity and contact times as they were and ends the sweeps, so the
            // body carries on past the contact for the remaining time.
            if (OnPreCollision.HasSubscribers() && !OnPreCollision.Invoke(c)) break;

            float b = bounce, r = reflect;
            if (LineCollider* line = c.collider.Get()) {
                b += line->bounce;
                r += line->reflect;
            }
            // With normal (0, 1), velocity (3, -4) and b 0.5, normalSpeed is -4 and the result is
            // (3, 2); b 0 would leave (3, 0), a slide.
            velocity -= c.normal * c.normalSpeed * (1.f + b);
            if (r > 0.f) {
                // Adds a share of the normal speed along the surface, in the direction already
                // travelled: with normalSpeed -4 and r 0.5, a tangential speed of 3 becomes 5.
                const Vector3 tangent = glm::normalize(glm::cross(c.normal, Vector3(0.f, 0.f, 1.f)));
                velocity -= tangent * c.normalSpeed * r * engine::math::Sign(glm::dot(tangent, velocity));
            }
            if (glm::dot(c.normal, Vector3(0.f, 1.f, 0.f)) > 0.f) {
                m_lastGroundContactTime = Now();
                m_lastGroundContactInfo = c;
            } else {
                m_lastCeilingContactTime = Now();
                m_lastCeilingContactInfo = c;
            }
            if (OnCollision.HasSubscribers()) OnCollision.Invoke(c);
            m_contactInfo.Invalidate();
        }
    }

    t.SetPosition(t.position() + velocity * remaining);
    const float speed = glm::length(velocity);
    if (speed > maxSpeed) velocity *= maxSpeed / speed;
    if (!OnGround()) m_lastGroundContactInfo.Invalidate();
}

void CircleCollider::Update() {
    const float step = Time::fixedDeltaTime();
    // At 0.005 s after a step of 0.02 s, f is 0.25, a quarter of the way from the older position
    // to the newer.
    const float f = step > 0.f ? engine::math::Clamp01((Now() - m_lastFixedUpdateTime) / step) : 1.f;
    transform().SetPosition(engine::math::Lerp(m_secondLastPosition, m_lastPosition, f));
}
