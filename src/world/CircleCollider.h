#pragma once
// The game's own circle body: gravity, ground suction, drag, swept contacts against the terrain and
// the line colliders of its layer with bounce and reflect, contact callbacks, interpolated drawing.
#include "world/GeometryUtils.h"
#include "world/TerrainLayer.h"

#include "engine/Component.h"
#include "engine/Event.h"

#include <functional>

class CircleCollider : public engine::Behaviour {
public:
    using OnPreCollisionDelegate = std::function<bool(GeometryUtils::ContactInfo)>;
    using OnCollisionDelegate = std::function<void(GeometryUtils::ContactInfo)>;

    // Asked before each contact's response; the answer of the callback attached last counts, and
    // false cancels the response.
    class PreCollisionList {
    public:
        void Add(const void* key, OnPreCollisionDelegate fn) {
            m_event.Add(key, [fn = std::move(fn)](GeometryUtils::ContactInfo c, bool* answer) { *answer = fn(c); });
        }
        void Remove(const void* key) { m_event.Remove(key); }
        bool HasSubscribers() const { return m_event.HasSubscribers(); }
        bool Invoke(const GeometryUtils::ContactInfo& contact) {
            bool answer = true;
            m_event.Invoke(contact, &answer);
            return answer;
        }

    private:
        engine::Event<GeometryUtils::ContactInfo, bool*> m_event;
    };

    TerrainLayer terrainLayer = TerrainLayer::Game;
    float radius = 0.5f;
    engine::Vector3 velocity{0.f};  // the value at creation is the initial velocity of every enabling
    float gravity = -10.f;
    float maxSpeed = 300.f;
    float bounce = 0.f;
    float reflect = 0.f;
    float suction = 0.f;
    float drag = 0.f;
    float groundContactTimeThreshold = 0.1f;
    int maxCollisionSteps = 2;

    PreCollisionList OnPreCollision;
    engine::Event<GeometryUtils::ContactInfo> OnCollision;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    float SqrRadius() const { return m_sqrRadius; }
    bool OnGround() const;
    bool OnCeiling() const;
    GeometryUtils::ContactInfo GroundContactInfo() const { return m_lastGroundContactInfo; }
    GeometryUtils::ContactInfo LastContactInfo() const {
        return m_lastGroundContactTime >= m_lastCeilingContactTime ? m_lastGroundContactInfo : m_lastCeilingContactInfo;
    }
    void ApplyJumpImpulse(const engine::Vector3& impulse);

    // One physics step; the engine runs it each fixed step, a form change may run it directly.
    void PhysicsStep();
    void UpdateVelocity();
    void UpdateMovement();

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override { PhysicsStep(); }
    void Update() override;

private:
    engine::Vector3 m_initialVelocity{0.f};
    float m_sqrRadius = 0.25f;
    GeometryUtils::ContactInfo m_contactInfo;
    float m_lastGroundContactTime = -engine::math::kMaxFloat;
    GeometryUtils::ContactInfo m_lastGroundContactInfo;
    float m_lastCeilingContactTime = -engine::math::kMaxFloat;
    GeometryUtils::ContactInfo m_lastCeilingContactInfo;
    engine::Vector3 m_lastPosition{0.f};
    engine::Vector3 m_secondLastPosition{0.f};
    float m_lastFixedUpdateTime = 0.f;
};
