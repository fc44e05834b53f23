#pragma once
// The rider stuck head first in the snow: unhurt, always caught by the avalanche, and back up after
// a delay that taps shorten.
#include "player/Player.h"

class PlayerPiledrive : public Player {
public:
    using OnPlayerGetUpDelegate = engine::Event<PlayerPiledrive*, Player*>;
    static inline OnPlayerGetUpDelegate OnPlayerGetUp;

    engine::Ref<Player> skierPrefab;
    float recoverDelay = 3.f;
    float recoverKickForwardSpeed = 20.f;
    float recoverKickUpSpeed = 10.f;
    float delayDecayPerTap = 0.1f;
    float delayBetweenTaps = 0.2f;
    engine::Ref<engine::GameObject> recoverEffect;
    engine::AudioClipRef recoverSound;

    void Fields(engine::FieldVisitor& f) override;

    std::string Category() const override { return "piledrive"; }
    bool IsInvulnerable() const override { return true; }
    bool CanDieByAvalanche() const override { return true; }
    float LiftInput() const override { return 0.f; }
    void SetLiftInput(float value) override;
    float RecoverTimer() const { return m_recoverTimer; }
    void GetUp();

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    float m_recoverTimer = 0.f;
    float m_recoverTimerOnTap = 0.f;
    bool m_tapping = false;
};
