/*
 * Runs one timer, filled from freezeTime in OnEnable, down to zero. FixedUpdate takes the passing
 * time off it, and SetLiftInput takes freezeDecayPerTap more for each counted tap. Whichever
 * empties it calls BreakOut, which replaces this form with skierPrefab. Damage and ignition call
 * BreakOut directly, whatever time is left.
 */
#pragma once
// The rider in a block of ice: taps crack it, and when it breaks or its time runs out the rider
// bursts out burning.
#include "player/PlayerSkier.h"
#include "player/TapCounter.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

class PlayerSkierFrozen : public PlayerSkier {
public:
    // Carries the new skier, not this form, which has been replaced by then.
    static inline SimplePlayerDelegate OnPlayerBreakOut;

    std::string mountCategory = "unknown";
    engine::Ref<Player> skierPrefab;
    float freezeTime = 10.f;
    float freezeDecayPerTap = 0.1f;
    float delayBetweenTaps = 0.2f;
    engine::Ref<engine::GameObject> breakOutEffect;
    float breakOutKickForwardSpeed = 20.f;
    float breakOutKickUpSpeed = 10.f;
    FlamePowerup::Level breakOutIgnitionLevel = FlamePowerup::Level::Yellow;
    engine::Ref<engine::Renderer> cracksSprite;
    std::vector<engine::AudioClipRef> crackSounds;
    engine::Ref<engine::ParticleEmitter> crackParticles;

    void Fields(engine::FieldVisitor& f) override;

    std::string Category() const override { return mountCategory; }
    void SetLiftInput(float value) override;
    bool Ignite(FlamePowerup::Level minIgnitionLevel) override;
    void OnTakeDamage(float) override { BreakOut(); }
    // Refuses each trigger, so the ice has to go before the rider can mount.
    bool CanMount(const PlayerSkierMountTrigger&, bool) const override { return false; }
    bool PlayAnimation(const std::string&, bool) override { return true; }
    float FreezeTimer() const { return m_freezeTimer; }
    void BreakOut();

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    float m_freezeTimer = 0.f;
    TapCounter m_taps;

    void ShowCracks();
};
