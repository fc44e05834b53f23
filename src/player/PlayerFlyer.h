#pragma once
// A flying form: the Flyer locomotion does the flying; this wires the player's input to it.
#include "player/Flyer.h"
#include "player/Player.h"

class PlayerFlyer : public Player {
public:
    std::string Category() const override { return "flier"; }
    CircleCollider* Collider() const override;
    float LiftInput() const override;
    void SetLiftInput(float value) override;

protected:
    void Start() override { m_flyer = GetComponent<Flyer>(); }

private:
    engine::Ref<Flyer> m_flyer;
};
