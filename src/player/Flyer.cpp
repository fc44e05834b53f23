// Flyer locomotion: a glider steered by wind, gravity and lift input.
#include "player/Flyer.h"

#include "world/GeometryUtils.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

namespace {
const Vector3 kForward(0.f, 0.f, 1.f);
}  // namespace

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

void Flyer::OnEnable() {
    // Input and wind are cleared on each enable, so a flyer that is switched off and on again does
    // not resume with old steering.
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
    // Any upward input drops the suction, which would otherwise hold the flyer to the ground while
    // it tries to lift off.
    body->suction = m_liftInput > 0.f ? 0.f : groundSuction;
    const Vector3 w = m_windVelocity;
    // Speeds along and across the nose are measured against the moving air; the nose is the
    // transform's right axis.
    const Vector3 q = body->velocity - w;
    const float f = glm::dot(transform().right(), q);
    const float r = body->maxSpeed > 0.f ? std::clamp(f / body->maxSpeed, 0.f, 1.f) : 0.f;
    const float l = glm::dot(transform().up(), q);
    if (body->OnGround()) {
        const Vector3 n = body->GroundContactInfo().normal;
        body->drag = groundDrag;
        body->velocity += GeometryUtils::Downhill(n) * groundAcceleration * m_throttleInput * dt;
        // Flat ground has the normal (0, 1), which gives 90 - 90 = 0 degrees plus the offset, so
        // the nose rests slightly raised at the default 5.
        const Quaternion target = m::AngleAxisZ(std::atan2(n.y, n.x) * m::kRad2Deg - 90.f + groundRotationOffset);
        transform().SetRotation(glm::normalize(glm::slerp(transform().rotation(), target, std::min(1.f, groundRotationFilter * dt))));
    } else {
        body->drag = 0.f;
        float windTurn = 0.f;
        const float windSpeed = glm::length(w);
        if (windSpeed > 0.f && maxWindSpeedForRotation > 0.f) {
            const float k = std::min(1.f, windSpeed / maxWindSpeedForRotation);
            // The cross product is the velocity turned a quarter clockwise, so the dot product is
            // the sine that swings the nose towards the direction of travel. With the nose 30
            // degrees above a level path it is -0.5; at half the wind limit the default rate is
            // 270, giving -135 degrees per second.
            const Vector3 c = glm::cross(body->velocity, kForward);
            const float cl = glm::length(c);
            if (cl > 0.f)
                windTurn = glm::dot(transform().right(), c / cl) * m::Lerp(minWindRotationSpeed, maxWindRotationSpeed, k);
        }
        const float cosHeading = glm::dot(transform().right(), Vector3(1.f, 0.f, 0.f));
        // Gravity turns hardest when slow, input when fast. Level with full lift, the defaults
        // cancel at standstill (90 - 90) and give 180 - 30 = 150 degrees per second at top speed.
        const float gravityTurn = m::Lerp(maxGravityRotationSpeed, minGravityRotationSpeed, r);
        const float inputTurn = m::Lerp(minInputRotationSpeed, maxInputRotationSpeed, r);
        transform().SetRotation(m::AngleAxisZ(dt * (windTurn + inputTurn * m_liftInput - cosHeading * gravityTurn)) *
                                transform().rotation());
        if (f < defaultSpeed) body->velocity += transform().right() * acceleration * m_throttleInput * dt;
        // Squaring keeps sideways grip low until the flyer is fast: at half speed the defaults
        // give 5 + 45 * 0.25 = 16.25. The min below stops the drag at zero sideways speed, so it
        // cannot push the other way.
        const float d = m::Lerp(minLateralDrag, maxLateralDrag, r * r);
        const Vector3 u = transform().up();
        if (l > 0.f)
            body->velocity -= u * std::min(l, d * dt);
        else
            body->velocity += u * std::min(-l, d * dt);
    }
    // Wind lasts one step, so an updraft has to set it again for each step it acts.
    m_windVelocity = Vector3(0.f);
}
