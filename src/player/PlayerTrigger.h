#pragma once
// The base of the radius triggers: fires once when the current player comes within its radius, and
// again only after the player has left and come back. Plain 2D distance, no engine physics.
#include "engine/Component.h"

class Player;

class PlayerTrigger : public engine::Behaviour {
public:
    float radius = 1.f;

    void Fields(engine::FieldVisitor& f) override { f("radius", radius); }
    void Validate(engine::FieldErrors& e) const override { e.Require(radius >= 0.f, "radius", "must not be negative"); }

    virtual void OnPlayerTrigger(Player& player) = 0;

protected:
    void Awake() override { m_sqrRadius = radius * radius; }
    void OnEnable() override { m_playerInsideTrigger = false; }
    void FixedUpdate() override;

    float m_sqrRadius = 1.f;
    bool m_playerInsideTrigger = false;
};
