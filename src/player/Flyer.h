#pragma once
// Flying locomotion: a throttle keeps a cruising speed, the lift input turns against a gravity
// rotation, updrafts turn it into their wind, and on the ground it skims along the surface.
#include "world/CircleCollider.h"
#include "world/GeometryUtils.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

class Flyer : public engine::Behaviour {
public:
    float defaultSpeed = 5.f;
    float acceleration = 0.f;
    float minLateralDrag = 5.f;
    float maxLateralDrag = 50.f;
    float minGravityRotationSpeed = 30.f;
    float maxGravityRotationSpeed = 90.f;
    float minInputRotationSpeed = 90.f;
    float maxInputRotationSpeed = 180.f;
    float minWindRotationSpeed = 180.f;
    float maxWindRotationSpeed = 360.f;
    float maxWindSpeedForRotation = 50.f;
    float groundRotationFilter = 5.f;
    float groundRotationOffset = 5.f;
    float groundAcceleration = 0.f;
    float groundSuction = 0.f;
    float groundDrag = 0.f;

    void Fields(engine::FieldVisitor& f) override;

    CircleCollider* Collider() const { return m_collider.Get(); }
    float LiftInput() const { return m_liftInput; }
    void SetLiftInput(float value) { m_liftInput = value; }
    float ThrottleInput() const { return m_throttleInput; }
    void SetThrottleInput(float value) { m_throttleInput = value; }
    // Felt in the next step: the wind's upward speed is raised to at least this.
    void SetUpdraftSpeed(float speed) { m_windVelocity.y = std::max(m_windVelocity.y, speed); }
    virtual void OnCollision(GeometryUtils::ContactInfo) {}
    // Every enabled flyer, for the updrafts that lift them.
    static const std::vector<Flyer*>& AllFlyers() { return s_allFlyers; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    static inline std::vector<Flyer*> s_allFlyers;
    engine::Ref<CircleCollider> m_collider;
    float m_liftInput = 0.f;
    float m_throttleInput = 1.f;
    engine::Vector3 m_windVelocity{0.f};
};
