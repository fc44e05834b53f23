#pragma once
// The fallen rider on its belly after a crash: it tumbles for a moment, then gets up by itself or
// by taps and skis on.
#include "player/PlayerSkier.h"
#include "player/TapCounter.h"

class PlayerSkierBellyslide : public PlayerSkier {
public:
    using OnPlayerGetUpDelegate = engine::Event<PlayerSkierBellyslide*, Player*>;
    static inline OnPlayerGetUpDelegate OnPlayerGetUp;

    engine::Ref<Player> skierPrefab;
    float initialTangentKickSpeed = 20.f;
    float initialKickTimeout = 0.25f;
    float minTumbleTime = 1.f;
    float minTumbleSpeed = 10.f;
    float detachDelay = -1.f;         // only taps get the rider up
    float minSpeedForDetach = -1.f;   // never by slowing down
    float detachKickForwardSpeed = 20.f;
    float detachKickUpSpeed = 10.f;
    float detachDecayPerTap = 0.1f;
    float delayBetweenTaps = 0.2f;
    float getUpDuration = 1.f;

    void Fields(engine::FieldVisitor& f) override;

    std::string Category() const override { return "bellyslide"; }
    void SetLiftInput(float value) override;
    bool Ignite(FlamePowerup::Level minIgnitionLevel) override;
    void OnTakeDamage(float) override {}
    bool CanMount(const PlayerSkierMountTrigger& mountTrigger, bool forceInstantRemount) const override;
    bool PlayAnimation(const std::string&, bool) override { return true; }
    bool IsTumbling() const { return m_tumbleTimer > 0.f; }
    bool GettingUp() const { return m_getUpTimer > 0.f; }
    void GetUp();
    void FinishGettingUp();

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    bool m_initialKickGiven = false;
    float m_initialKickTimer = 0.f;
    float m_tumbleTimer = 0.f;
    float m_detachTimer = 0.f;
    TapCounter m_taps;
    float m_getUpTimer = 0.f;
};
