#pragma once
// The coin magnet of a run: pickups it affects are collected from much further away and fly to the
// player. At most one exists; the coin-magnet item creates it for a run.
#include "engine/Component.h"
#include "engine/render/ParticleEmitter.h"

#include <vector>

class Collectable;

class CoinMagnet : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleEmitter> particles;
    float attractionRadius = 15.f;
    float attractSpeed = 20.f;

    // The magnet of this run; none once its object is gone.
    static CoinMagnet* Instance() { return s_instance.Get(); }

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    void Attract(Collectable& coin);
    int CoinsInFlight() const { return int(m_coins.size()); }

protected:
    void Awake() override { s_instance = this; }
    void OnEnable() override { m_coins.clear(); }
    void LateUpdate() override;

private:
    static inline engine::Ref<CoinMagnet> s_instance;
    std::vector<engine::Ref<Collectable>> m_coins;
};
