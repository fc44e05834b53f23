#pragma once
// Coins and other pickups along the slope; the coin magnet, when there is one, flies them to the player.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"

#include <string>
#include <vector>

class Player;

class Collectable : public engine::Behaviour {
public:
    using OnPlayerCollectDelegate = engine::Event<Player*, Collectable*>;
    static inline OnPlayerCollectDelegate OnPlayerCollect;

    int count = 1;
    float radius = 1.f;
    std::string category = "ground";
    bool affectedByMagnet = true;
    bool despawnOnCollect = true;
    bool igniteOnCollect = false;
    engine::Ref<engine::GameObject> collectEffect;
    bool allowChains = true;  // may take part in a chain of pick-ups that lights the flame

    // The coin multiplier of the latest collection (1, or 2 under the coin doubling).
    int Multiplier = 1;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    void PlayerCollect(Player& player);
    float PickupRadius() const { return m_pickupRadius; }
    bool MovingToPlayer() const { return m_moveToPlayer; }

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    float m_pickupRadius = 1.f;
    bool m_moveToPlayer = false;
};
