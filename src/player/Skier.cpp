/*
 * Steers a CircleCollider: it writes suction, drag, speed cap and velocity into the body and turns
 * its own transform, while the body reports ground and contacts back. SetLiftInput stores a press
 * that the next FixedUpdate turns into a jump or drops. FixedUpdate branches on the body's ground
 * state and keeps the air and ground timers, which tell a landing from a slide and let Update fade
 * the surface effect. Collisions choose the current effect. Awake must run before OnEnable,
 * because enabling restores the speed cap that Awake saved.
 */
#include "player/Skier.h"

#include "core/TransformUtils.h"

#include "core/VOSource.h"

#include "player/Player.h"
#include "player/PlayerSkier.h"

#include "world/Terrain.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

namespace {
const Vector3 kRight(1.f, 0.f, 0.f);
}  // namespace

void Skier::Fields(engine::FieldVisitor& f) {
    f("usePlayerSkierModifiers", usePlayerSkierModifiers);
    f("minLateralDrag", minLateralDrag);
    f("maxLateralDrag", maxLateralDrag);
    f("minJumpImpulse", minJumpImpulse);
    f("maxJumpImpulse", maxJumpImpulse);
    f("timeBetweenAirJumps", timeBetweenAirJumps);
    f("rotateTowardsVelocity", rotateTowardsVelocity);
    f("rotateTowardsVelocityWhenJumping", rotateTowardsVelocityWhenJumping);
    f("rotateTowardsVelocityOnCollision", rotateTowardsVelocityOnCollision);
    f("applyJumpInLocalSpace", applyJumpInLocalSpace);
    f("airRotationFilter", airRotationFilter);
    f("alwaysApplyGravityRotation", alwaysApplyGravityRotation);
    f("minGravityRotationSpeed", minGravityRotationSpeed);
    f("maxGravityRotationSpeed", maxGravityRotationSpeed);
    f("minInputRotationSpeed", minInputRotationSpeed);
    f("maxInputRotationSpeed", maxInputRotationSpeed);
    f("maxInputRotation", maxInputRotation);
    f("maxInputRotationIsRelativeToVelocity", maxInputRotationIsRelativeToVelocity);
    f("inputRotationSpeedRampDuration", inputRotationSpeedRampDuration);
    f("maxHeightAboveTerrainForInput", maxHeightAboveTerrainForInput);
    f("minHeightAboveTerrainForInput", minHeightAboveTerrainForInput);
    f("jumpSnapRotation", jumpSnapRotation);
    f("initialSpeedLimit", initialSpeedLimit);
    f("initialSpeedLimitDuration", initialSpeedLimitDuration);
    f("airDrag", airDrag);
    f("groundRotationFilter", groundRotationFilter);
    f("groundRotationOffset", groundRotationOffset);
    f("groundAcceleration", groundAcceleration);
    f("minGroundSpeed", minGroundSpeed);
    f("maxSpeedForGroundAcceleration", maxSpeedForGroundAcceleration);
    f("groundSuction", groundSuction);
    f("groundDrag", groundDrag);
    f("minForwardSpeedForGlide", minForwardSpeedForGlide);
    f("maxLateralSpeedForGlide", maxLateralSpeedForGlide);
    f("jumpVO", jumpVO);
    f("forcePlayJumpVO", forcePlayJumpVO);
    f("landVO", landVO);
    f("surfaceEffectPrefabs", surfaceEffectPrefabs);
    f("defaultSurfaceType", defaultSurfaceType);
    f("maxTimeOffGroundForEffects", maxTimeOffGroundForEffects);
    f("badLandVO", badLandVO);
    f("badLandSpeed", badLandSpeed);
}

// The ramp duration, the gap between the two heights and maxTimeOffGroundForEffects are used as
// divisors, so these rules keep them from being zero.
void Skier::Validate(engine::FieldErrors& e) const {
    e.Require(inputRotationSpeedRampDuration > 0.f, "inputRotationSpeedRampDuration", "must be above 0");
    e.Require(!(maxHeightAboveTerrainForInput > 0.f) || maxHeightAboveTerrainForInput != minHeightAboveTerrainForInput,
              "minHeightAboveTerrainForInput", "must differ from maxHeightAboveTerrainForInput");
    e.Require(!(initialSpeedLimitDuration > 0.f) || initialSpeedLimit > 0.f, "initialSpeedLimit",
              "must be above 0 while initialSpeedLimitDuration is");
    e.Require(maxTimeOffGroundForEffects > 0.f, "maxTimeOffGroundForEffects", "must be above 0");
    e.Require(airDrag >= 0.f && airDrag <= 1.f, "airDrag", "must lie between 0 and 1");
    e.Require(groundDrag >= 0.f && groundDrag <= 1.f, "groundDrag", "must lie between 0 and 1");
}

void Skier::Awake() {
    m_collider = GetComponent<CircleCollider>();
    m_voSource = GetComponent<VOSource>();
    // Saved before OnEnable can lower the cap, so that the full value can be put back later.
    if (CircleCollider* body = m_collider.Get()) m_maxSpeed = body->maxSpeed;
    for (const auto& prefab : surfaceEffectPrefabs)
        if (FXSurfaceEffect* effect = TransformUtils::Instantiate(prefab.Get(), transform()))
            m_surfaceEffects[effect->surfaceType] = effect;
}

void Skier::OnEnable() {
    m_isGliding = false;
    m_liftInput = m_jumpInput = 0.f;
    m_groundTimer = m_airTimer = m_airLiftInputTimer = m_airJumpTimer = 0.f;
    CircleCollider* body = m_collider.Get();
    // The starting limit applies only if a current player exists at this moment. The other branch
    // also restores the full cap, in case an earlier limit was cut short by disabling.
    if (body && initialSpeedLimitDuration > 0.f && Player::Instance()) {
        body->maxSpeed = initialSpeedLimit;
        m_speedLimitTimer = initialSpeedLimitDuration;
    } else {
        m_speedLimitTimer = 0.f;
        if (body) body->maxSpeed = m_maxSpeed;
    }
    m_lastContactCollider.Reset();
    // Makes the first contact set the surface type even when it has no line collider, which would
    // otherwise equal the cleared reference.
    m_hadContact = false;
    auto it = m_surfaceEffects.find(defaultSurfaceType);
    m_currentSurfaceEffect = it != m_surfaceEffects.end() ? it->second.Get() : nullptr;
    s_allSkiers.push_back(this);
}

void Skier::Start() {
    // Subscribes once; OnDestroy takes the handler off again, so it stays in place while the skier
    // is disabled.
    if (m_attached) return;
    if (CircleCollider* body = m_collider.Get()) {
        body->OnCollision.Add(this, &Skier::OnCollision);
        m_attached = true;
    }
}

void Skier::OnDisable() {
    // Also drops references whose skier is gone, and keeps the rest in order.
    std::erase_if(s_allSkiers, [this](const engine::Ref<Skier>& s) { return s == this || !s; });
}

void Skier::OnDestroy() {
    if (CircleCollider* body = m_collider.Get()) body->OnCollision.Remove(this, &Skier::OnCollision);
}

void Skier::SetLiftInput(float value) {
    // The press is kept apart from the held value, so a tap released before the next fixed step
    // still jumps. Going from 0.4 to 0.9 is no new press.
    if (value > 0.f && m_liftInput == 0.f) m_jumpInput = 1.f;
    m_liftInput = value;
}

void Skier::FaceVelocity() {
    if (CircleCollider* body = m_collider.Get()) transform().SetRotation(FacingAlong(body->velocity));
}

void Skier::FixedUpdate() {
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    engine::Transform& t = transform();
    const float dt = engine::Time::deltaTime();
    Vector3& velocity = body->velocity;

    const float forwardSpeed = glm::dot(t.right(), velocity);
    // Share of top speed along the skis, from 0 to 1: 15 of 30 gives 0.5, and sliding backwards
    // gives 0. It scales jumps, lateral drag and gravity rotation.
    const float r = body->maxSpeed > 0.f ? m::Clamp01(forwardSpeed / body->maxSpeed) : 0.f;

    // Suction and drag ramp in over the first quarter second on the ground.
    if (!body->OnGround() || (maxJumpImpulse > 0.f && m_liftInput > 0.f)) {
        // Held lift releases the suction even on the ground, so that it doesn't hold back a jump.
        body->suction = 0.f;
        body->drag = airDrag;
    } else {
        // After 0.1 seconds on the ground k is 0.4. Time in the air resets the timer, so each
        // landing starts soft.
        const float k = std::fmin(1.f, 4.f * m_groundTimer);
        body->suction = k * groundSuction * (usePlayerSkierModifiers ? PlayerSkier::skierGroundSuctionRatio : 1.f);
        body->drag = k * groundDrag;
    }

    if (body->OnGround()) {
        const Vector3 n = body->GroundContactInfo().normal;
        // For an upward-facing normal this points along the surface towards positive x: (0.6, 0.8)
        // gives (0.8, -0.6). On a rising slope it therefore points uphill.
        const Vector3 downhill = glm::normalize(glm::cross(n, Vector3(0.f, 0.f, 1.f)));
        float g = glm::dot(downhill, velocity);
        // Only the speed along the surface is raised. With a minimum of 5, a speed of 3 gains 2
        // and a backward speed of -4 gains 9.
        if (minGroundSpeed > 0.f && g < minGroundSpeed) {
            velocity += downhill * (minGroundSpeed - g);
            g = minGroundSpeed;
        }
        if (g < maxSpeedForGroundAcceleration) velocity += downhill * groundAcceleration * dt;
        // A normal that points down doesn't turn the skier, which would otherwise end up upside
        // down.
        if (glm::dot(n, kWorldUp) >= 0.f) {
            // Flat ground has a normal at 90 degrees, so the target is just the offset. The normal
            // (0.6, 0.8) lies at about 53 degrees and gives about -32 with an offset of 5.
            const Quaternion target =
                m::AngleAxisZ(std::atan2(n.y, n.x) * m::kRad2Deg - 90.f + groundRotationOffset);
            t.SetRotation(m::Lerp(t.rotation(), target, std::fmin(1.f, groundRotationFilter * dt)));
        }
        const GeometryUtils::ContactInfo ground = body->GroundContactInfo();
        // Air time above zero means the last step was airborne, so this runs once per landing. It
        // must come before the timers are cleared below.
        if (!ground.isOffScreen && m_airTimer > 0.f) {
            if (FXSurfaceEffect* effect = m_currentSurfaceEffect.Get()) effect->Land(-ground.normalSpeed);
            if (VOSource* vo = m_voSource.Get()) {
                // Speed into the surface is negative: -25 is an impact of 25, which is hard at the
                // default 20. Without hard-landing clips the normal ones play.
                const bool hard = !badLandVO.empty() && badLandSpeed < -ground.normalSpeed;
                vo->PlayRandomVO(hard ? badLandVO : landVO);
            }
        }
        m_isGliding = false;
        m_airJumpTimer = m_airTimer = m_airLiftInputTimer = 0.f;
        if (m_jumpInput > 0.f) Jump(r);
        m_groundTimer += dt;
    } else {
        // Mirrors the rotation for a skier facing left, so that gravity still tips the nose down.
        const float f = glm::dot(t.right(), kRight) >= 0.f ? 1.f : -1.f;
        if (rotateTowardsVelocity) {
            t.SetRotation(m::Lerp(t.rotation(), FacingAlong(velocity), std::fmin(1.f, airRotationFilter * dt)));
        } else {
            float a = 0.f;
            if (m_liftInput > m::kSmallestFloat) {
                // The turn rate grows while lift is held: after 0.25 of 0.5 seconds it is 135,
                // halfway between 90 and 180 degrees per second.
                m_airLiftInputTimer = std::fmin(inputRotationSpeedRampDuration, m_airLiftInputTimer + dt);
                // A falling path lowers the limit: 60 with a velocity at -30 degrees gives 30. A
                // rising path doesn't lift it above maxInputRotation.
                const float limit = maxInputRotationIsRelativeToVelocity
                                        ? std::fmin(maxInputRotation,
                                                    maxInputRotation + std::atan2(velocity.y, velocity.x) * m::kRad2Deg)
                                        : maxInputRotation;
                // Angles from 180 up count as nose down and may still turn up. Past the limit the
                // skier turns back if the limit is relative to velocity, and otherwise holds.
                const float z = t.EulerZ();
                if (z >= 180.f || z < limit)
                    a = m::Lerp(minInputRotationSpeed, maxInputRotationSpeed,
                                m_airLiftInputTimer / inputRotationSpeedRampDuration);
                else
                    a = maxInputRotationIsRelativeToVelocity ? -maxInputRotationSpeed : 0.f;
                if (maxHeightAboveTerrainForInput > 0.f) {
                    float h;
                    Terrain* game = Terrain::GetTerrainForLayer(TerrainLayer::Game);
                    if (game && game->GetHeight(t.position().x, h)) {
                        const float d = t.position().y - h;
                        // High above the terrain the input is countered. Facing right at full
                        // input rate 180, halfway between the two heights takes off 135, and the
                        // upper height takes off 270, which turns the nose down.
                        if (d > minHeightAboveTerrainForInput)
                            a += std::fmin(1.f, (d - minHeightAboveTerrainForInput) /
                                                    (maxHeightAboveTerrainForInput - minHeightAboveTerrainForInput)) *
                                 f * maxInputRotationSpeed * -1.5f;
                    }
                }
            }
            if (alwaysApplyGravityRotation || !(m_liftInput > m::kSmallestFloat)) {
                // A new hold starts the ramp from the slowest rate again.
                m_airLiftInputTimer = 0.f;
                a -= f * m::Lerp(maxGravityRotationSpeed, minGravityRotationSpeed, r);
            }
            // Each rotation builds on the last one, so a single NaN would stay in the transform
            // for good.
            if (!std::isnan(a * dt)) t.SetRotation(m::AngleAxisZ(a * dt) * t.rotation());
        }

        float l = glm::dot(t.up(), velocity);
        const float rate = m::Lerp(minLateralDrag, maxLateralDrag, r) *
                           (usePlayerSkierModifiers ? PlayerSkier::skierLateralDragRatio : 1.f);
        // Only sinking towards the underside of the skis is resisted, which works as lift. It
        // fades as the skis turn upright and is zero facing left. The push never exceeds the
        // sinking speed: -2 at rate 50 and a 0.02 step regains 1.
        if (l <= 0.f) {
            l *= std::fmax(0.f, glm::dot(t.right(), kRight));
            velocity += t.up() * std::fmin(-l, rate * dt);
        }
        m_isGliding = forwardSpeed > minForwardSpeedForGlide && std::fabs(l) <= maxLateralSpeedForGlide;
        // Touching a ceiling restarts the air time, so a drop straight from it to the ground isn't
        // treated as a landing.
        m_airTimer = body->OnCeiling() ? 0.f : m_airTimer + dt;
        m_groundTimer = 0.f;
        if (timeBetweenAirJumps > 0.f) {
            m_airJumpTimer += dt;
            // The timer restarts on the ground and after an air jump, so the first air jump also
            // has to wait out the interval.
            if (m_jumpInput > 0.f && m_airJumpTimer > timeBetweenAirJumps) {
                Jump(r);
                m_airJumpTimer = 0.f;
            }
        }
    }

    // Cleared whether or not it was used: a press in the air is not saved for the landing.
    m_jumpInput = 0.f;
    if (m_speedLimitTimer > 0.f) {
        m_speedLimitTimer -= dt;
        if (m_speedLimitTimer <= 0.f) body->maxSpeed = m_maxSpeed;
    }
}

void Skier::Jump(float forwardSpeedRatio) {
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    engine::Transform& t = transform();
    const float z = t.EulerZ();
    Quaternion snap(1.f, 0.f, 0.f, 0.f);
    // The snap is skipped when the nose is already raised to maxInputRotation or beyond, up to 180
    // degrees.
    if (jumpSnapRotation > 0.f && (z > 180.f || z < maxInputRotation)) snap = m::AngleAxisZ(jumpSnapRotation);

    const float s = glm::length(body->velocity);
    if (rotateTowardsVelocityWhenJumping && s > m::kSmallestFloat) {
        t.SetRotation(FacingAlong(body->velocity) * snap);
        // Sends the whole speed along the new facing. A speed of 20 on the flat with a snap of 10
        // becomes 20 at 10 degrees.
        body->velocity = t.right() * s;
    } else {
        t.SetRotation(t.rotation() * snap);
    }

    if (!body->LastContactInfo().isOffScreen) {
        if (VOSource* vo = m_voSource.Get()) vo->PlayRandomVO(jumpVO, forcePlayJumpVO);
        // A jump in the air has no surface to throw up, so only the voice plays.
        if (FXSurfaceEffect* effect = m_currentSurfaceEffect.Get(); effect && body->OnGround()) effect->Jump();
    }

    const float j = m::Lerp(minJumpImpulse, maxJumpImpulse, forwardSpeedRatio);
    // At half speed, impulses of 10 and 20 give 15. In local space the direction includes the snap
    // made above, so the rotation has to come first.
    body->ApplyJumpImpulse((applyJumpInLocalSpace ? t.up() : kWorldUp) * j);
    if (OnSkierJump.HasSubscribers()) OnSkierJump.Invoke(this);
    if (OnJump.HasSubscribers()) OnJump.Invoke();
}

void Skier::OnCollision(GeometryUtils::ContactInfo contactInfo) {
    LineCollider* line = contactInfo.collider.Get();
    // The surface is looked up only when the touched line changes, while facing the velocity below
    // happens on each contact.
    if (!m_hadContact || line != m_lastContactCollider.Get()) {
        m_hadContact = true;
        m_lastContactCollider = line;
        SetSurfaceType(line ? line->surfaceType : defaultSurfaceType);
    }
    if (rotateTowardsVelocityOnCollision) FaceVelocity();
}

// The new effect takes over the active state of the old one. A type without an effect leaves none
// current, and the next one then starts inactive until UpdateSurfaceEffects turns it on.
void Skier::SetSurfaceType(SurfaceType type) {
    auto it = m_surfaceEffects.find(type);
    FXSurfaceEffect* next = it != m_surfaceEffects.end() ? it->second.Get() : nullptr;
    FXSurfaceEffect* current = m_currentSurfaceEffect.Get();
    if (next == current) return;
    const bool wasActive = current && current->Active();
    if (current) current->SetActive(false);
    m_currentSurfaceEffect = next;
    if (next) next->SetActive(wasActive);
}

void Skier::UpdateSurfaceEffects() {
    FXSurfaceEffect* effect = m_currentSurfaceEffect.Get();
    if (!effect) return;
    if (m_airTimer >= maxTimeOffGroundForEffects) {
        effect->SetActive(false);
        return;
    }
    // Puts the effect at the contact point, one radius from the centre against the last contact
    // normal.
    if (CircleCollider* body = m_collider.Get()) effect->SetPosition(transform().position() - body->LastContactInfo().normal * body->radius);
    effect->SetActive(true);
    // The trail thins during short hops: 0.05 of 0.15 seconds in the air leaves two thirds.
    effect->SetTrailScale(1.f - m_airTimer / maxTimeOffGroundForEffects);
}
