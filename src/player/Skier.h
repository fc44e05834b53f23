#pragma once
// Locomotion of everything that rides the slope on skis or on its belly: on the ground it pulls the
// body into the slope, accelerates it downhill and aligns it with the surface; in the air it turns
// from the lift input or tips forward under gravity and applies the skis' lateral drag. A new press
// of the lift input jumps.
#include "world/CircleCollider.h"
#include "world/GeometryUtils.h"
#include "world/LineCollider.h"
#include "world/PlayerEffects.h"
#include "world/SurfaceType.h"

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/Event.h"

#include <map>
#include <vector>

class VOSource;

class Skier : public engine::Behaviour {
public:
    bool usePlayerSkierModifiers = false;
    float minLateralDrag = 5.f;
    float maxLateralDrag = 50.f;
    float minJumpImpulse = 10.f;
    float maxJumpImpulse = 20.f;  // 0 or less: no jumping off the ground suction
    float timeBetweenAirJumps = -1.f;  // 0 or less: no air jumps
    bool rotateTowardsVelocity = false;
    bool rotateTowardsVelocityWhenJumping = false;
    bool rotateTowardsVelocityOnCollision = false;
    bool applyJumpInLocalSpace = false;
    float airRotationFilter = 20.f;
    bool alwaysApplyGravityRotation = false;
    float minGravityRotationSpeed = 30.f;  // degrees per second at full forward speed
    float maxGravityRotationSpeed = 90.f;  // ... and at none
    float minInputRotationSpeed = 90.f;
    float maxInputRotationSpeed = 180.f;
    float maxInputRotation = 360.f;
    bool maxInputRotationIsRelativeToVelocity = false;
    float inputRotationSpeedRampDuration = 0.5f;
    float maxHeightAboveTerrainForInput = -1.f;
    float minHeightAboveTerrainForInput = -1.f;
    float jumpSnapRotation = 0.f;
    float initialSpeedLimit = 0.f;
    float initialSpeedLimitDuration = 0.f;
    float airDrag = 0.f;
    float groundRotationFilter = 5.f;
    float groundRotationOffset = 5.f;
    float groundAcceleration = 0.f;
    float minGroundSpeed = 0.f;
    float maxSpeedForGroundAcceleration = 100.f;
    float groundSuction = 0.f;
    float groundDrag = 0.f;
    float minForwardSpeedForGlide = 20.f;
    float maxLateralSpeedForGlide = 5.f;
    std::vector<engine::AudioClipRef> jumpVO;
    bool forcePlayJumpVO = false;
    std::vector<engine::AudioClipRef> landVO;
    std::vector<engine::AudioClipRef> badLandVO;
    float badLandSpeed = 20.f;  // impact speed above which a landing counts as hard
    std::vector<engine::Ref<FXSurfaceEffect>> surfaceEffectPrefabs;  // one per surface type
    SurfaceType defaultSurfaceType = SurfaceType::Snow;
    float maxTimeOffGroundForEffects = 0.15f;

    using OnSkierJumpDelegate = engine::Event<Skier*>;
    using OnJumpDelegate = engine::Event<>;
    static inline OnSkierJumpDelegate OnSkierJump;
    OnJumpDelegate OnJump;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // Every enabled skier, in the order of enabling.
    static const std::vector<engine::Ref<Skier>>& AllSkiers() { return s_allSkiers; }
    CircleCollider* Collider() const { return m_collider.Get(); }

    float LiftInput() const { return m_liftInput; }
    // A change from exactly 0 to above 0 is a new press, which asks for a jump.
    void SetLiftInput(float value);
    bool IsGliding() const { return m_isGliding; }
    bool IsRotatingFromInput() const { return m_airLiftInputTimer >= inputRotationSpeedRampDuration; }
    float AirInputRatio() const { return m_airLiftInputTimer / inputRotationSpeedRampDuration; }

    void Jump(float forwardSpeedRatio);
    // The effect under the skis follows the surface being touched.
    void SetSurfaceType(SurfaceType type);
    void UpdateSurfaceEffects();
    FXSurfaceEffect* CurrentSurfaceEffect() const { return m_currentSurfaceEffect.Get(); }
    virtual void OnCollision(GeometryUtils::ContactInfo contactInfo);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override { UpdateSurfaceEffects(); }

private:
    static inline std::vector<engine::Ref<Skier>> s_allSkiers;

    engine::Ref<CircleCollider> m_collider;
    engine::Ref<VOSource> m_voSource;
    float m_maxSpeed = 0.f;
    bool m_isGliding = false;
    float m_liftInput = 0.f;
    float m_jumpInput = 0.f;
    float m_groundTimer = 0.f;
    float m_airTimer = 0.f;
    float m_airLiftInputTimer = 0.f;
    float m_airJumpTimer = 0.f;
    float m_speedLimitTimer = 0.f;
    bool m_attached = false;
    std::map<SurfaceType, engine::Ref<FXSurfaceEffect>> m_surfaceEffects;
    engine::Ref<FXSurfaceEffect> m_currentSurfaceEffect;
    engine::Ref<LineCollider> m_lastContactCollider;
    bool m_hadContact = false;

    void FaceVelocity();
};
