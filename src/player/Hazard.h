#pragma once
// The base of everything the player can crash into. The player decides what a hit does to it; the
// hazard then plays its hit effect and takes itself away or leaves its replacement.
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <string>

class Player;

class Hazard : public engine::Behaviour {
public:
    enum class OnHitBehaviour { Nothing = 0, Disable = 1, Despawn = 2 };

    std::string category;
    engine::Ref<engine::GameObject> hitEffect;
    float speedImpact = 5.f;
    OnHitBehaviour onHit = OnHitBehaviour::Disable;
    int count = 1;
    engine::Ref<engine::GameObject> replacementObject;

    void Fields(engine::FieldVisitor& f) override;

    // Called by the player once it has accepted the hit.
    virtual void OnHitByPlayer(Player& player);

protected:
    void OnEnable() override;
};
ENGINE_ENUM(Hazard::OnHitBehaviour, Nothing, Disable, Despawn)
