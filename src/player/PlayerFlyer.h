#pragma once
// A flying form: the Flyer locomotion does the flying; this wires the player's input to it.
#include "player/Flyer.h"
#include "player/Player.h"

class PlayerFlyer : public Player {
public:
    // A flight ends on the snow: after `landingDelay` on the ground the rider skis on as
    // `skierPrefab`. Without a skier form it never lands.
    engine::Ref<Player> skierPrefab;
    float landingDelay = 0.3f;
    float maxTaxiTime = 2.f;  // a glider that has not taken off by then lets its rider go

    void Fields(engine::FieldVisitor& f) override;
    std::string Category() const override { return "flier"; }
    CircleCollider* Collider() const override;
    float LiftInput() const override;
    void SetLiftInput(float value) override;

    // The landing: the rider skis on from here with the glider's velocity.
    Player* Land();

protected:
    void Start() override { m_flyer = GetComponent<Flyer>(); }
    void OnEnable() override;
    void FixedUpdate() override;

private:
    engine::Ref<Flyer> m_flyer;
    bool m_flown = false;
    float m_groundTimer = 0.f;
    float m_age = 0.f;
};
