/*
 * Keeps one record of settings and effects for each flame level and tracks the burning one through
 * a level value, a pointer and a timer. The state queries read these fields directly, so a timer
 * above zero is what counts as ignited and the ground flag is what counts as dwindling. Dousing
 * raises the same flag that the landing rule uses, so the two cannot be told apart afterwards.
 */
#pragma once
// The flame a player form burns with: four levels of rising top speed, a minimum speed at ignition,
// stiffer steering and invulnerability. The burn time stands still until the rider touches the ground
// after an ignition, so a flame lit in the air lasts until the landing and then burns down.
#include "player/Skier.h"
#include "world/CircleCollider.h"
#include "world/PlayerEffects.h"

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleEmitter.h"

#include <cstdint>

class FlamePowerup : public engine::Behaviour {
public:
    // The numbers are written out and follow the same order as the ENGINE_ENUM list at the end of
    // the file. Keep both in step when a level is added.
    enum class Level : int32_t { None = 0, Yellow = 1, Red = 2, Blue = 3, SuperBlue = 4 };

    // The settings and effects of one level.
    struct Flame {
        bool available = true;
        float duration = 3.f;
        float speedIncrease = 5.f;
        float minSpeedRatioOnIgnite = 0.65f;
        float lateralDragIncrease = 0.f;
        engine::Ref<engine::ParticleEmitter> fireParticlesPrefab;
        engine::Ref<FXTrail> fireTrailPrefab;  // carries the looping flame sound's source
        engine::AudioClipRef igniteSound;

        void Fields(engine::FieldVisitor& f);
        void Init(FlamePowerup& owner, engine::Transform& pivot);
        void Reset();
        void Ignite();
        void SetRatio(float r);
        void UpdateFlames(float r);
        bool IsFlaming() const { return m_isFlaming; }

    private:
        engine::Ref<engine::ParticleEmitter> m_fireParticles;
        engine::Ref<FXTrail> m_fireTrail;
        engine::Ref<engine::AudioSource> m_audio;
        bool m_isFlaming = false;
    };

    engine::Vector3 pivotOffset{0.f};
    engine::Vector3 flameTrailOffset{0.f};
    Flame yellowFlame, redFlame, blueFlame, superBlueFlame;
    float stage1Ratio = 0.33f;
    engine::Ref<engine::ParticleEmitter> stage1ParticlesPrefab;
    float stage2Ratio = 0.66f;
    engine::Ref<engine::ParticleEmitter> stage2ParticlesPrefab;
    float directionFilter = 4.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    Skier* GetSkier() const { return m_skier.Get(); }
    void SetSkier(Skier* skier);
    CircleCollider* GetCollider() const { return m_collider.Get(); }
    void SetCollider(CircleCollider* collider);

    // Exactly zero already counts as out.
    bool IsIgnited() const { return m_flameTimer > 0.f; }
    bool IsEmitting() const;
    // Reports the flag alone, without looking at the timer. A caller that means "still burning,
    // but running out" has to test IsIgnited as well.
    bool IsDwindling() const { return m_touchedGroundAfterIgnite; }
    Level IgnitionLevel() const { return m_activeLevel; }
    float FlameTimer() const { return m_flameTimer; }
    bool CanIgniteToLevel(Level level) const;
    Flame* GetFlame(Level level);
    // Borrows the non-const lookup and hands the result back as const, so that lookup must not
    // change the component.
    const Flame* GetFlame(Level level) const { return const_cast<FlamePowerup*>(this)->GetFlame(level); }

    void PreIgnite(float ratio);
    bool Ignite(Level minLevel);
    void RefillActiveLevel();
    // Leaves the timer alone: IsIgnited answers the same right after this call as before it.
    void Douse() { m_touchedGroundAfterIgnite = true; }
    void RevertToNormal();

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    engine::Ref<Skier> m_skier;
    engine::Ref<CircleCollider> m_collider;
    engine::Ref<engine::GameObject> m_pivot;
    float m_normalMaxSpeed = 0.f;
    float m_normalMinLateralDrag = 0.f, m_normalMaxLateralDrag = 0.f;
    engine::Ref<engine::ParticleEmitter> m_stage1Particles, m_stage2Particles;
    Level m_activeLevel = Level::None;
    // A memberwise copy of the component would still point at the levels of the object it was
    // copied from.
    Flame* m_activeFlame = nullptr;  // points into this component's own levels
    Flame* m_nextFlame = nullptr;
    float m_flameTimer = 0.f;
    bool m_wasEmittingFlameEffects = false;
    bool m_touchedGroundAfterIgnite = false;
    // Starts as a unit vector, so there is a usable direction before any filtering has taken
    // place.
    engine::Vector3 m_filteredDir{1.f, 0.f, 0.f};
    float m_lastRatio = 0.f;

    void ApplyMinimumSpeed(float minSpeed);
    static void StageParticles(engine::ParticleEmitter* particles, bool on);
};

ENGINE_ENUM(FlamePowerup::Level, None, Yellow, Red, Blue, SuperBlue)
