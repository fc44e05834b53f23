#pragma once
// Rolling locomotion: accelerates down the slope up to the body's speed cap, spins its visual at
// the rolling speed, grows while it rolls on the ground and jumps on a new press.
#include "world/CircleCollider.h"
#include "world/GeometryUtils.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

class Snowball : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> rotationNode;
    engine::Ref<engine::GameObject> scaleNode;
    float growRate = 0.5f;
    float minRadius = 1.f;
    float maxRadius = 2.f;
    float minSpeed = 40.f;
    float minJumpImpulse = 10.f;
    float maxJumpImpulse = 20.f;
    float groundAcceleration = 10.f;
    float groundSuction = 0.f;
    float groundRotationFriction = 5.f;
    float airRotationDrag = 1.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    CircleCollider* Collider() const { return m_collider.Get(); }
    float LiftInput() const { return m_liftInput; }
    // A press (from exactly 0) on the ground asks for a jump at the next step.
    void SetLiftInput(float value);
    float RotationSpeed() const { return m_rotationSpeed; }
    void SetRotationSpeed(float radiansPerSecond) { m_rotationSpeed = radiansPerSecond; }
    void Grow(float growAmount);
    virtual void OnCollision(GeometryUtils::ContactInfo) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    engine::Ref<CircleCollider> m_collider;
    engine::Vector3 m_initialScale{1.f};
    float m_liftInput = 0.f;
    float m_jumpInput = 0.f;
    float m_rotationSpeed = 0.f;
    float m_airTimer = 0.f;
};
