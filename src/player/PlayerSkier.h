#pragma once
// The form in which the player skis, and the base of the forms that ride on a Skier locomotion. The
// Skier does the skiing; this form decides what the body's flight and contacts mean for the game:
// take-off, landing and backflip events, soft and hard landings, piledrives, and damage that slows
// the rider or changes the form.
#include "player/Player.h"
#include "player/Skier.h"
#include "world/AnimatedSprite.h"
#include "world/PlayerEffects.h"

#include "core/VOSource.h"

#include "engine/render/ParticleEmitter.h"

#include <string>

class PlayerSkier : public Player {
public:
    // Written by the equipped skis item; the Skier locomotion multiplies by them when asked to.
    static inline float skierLateralDragRatio = 1.f;
    static inline float skierGroundSuctionRatio = 1.f;

    struct State {
        float glideTrailTimer = 0.f;
        bool wasOnGround = true;
        bool flippedInAir = false;  // passed the upside-down sector since the last landing
    };

    // ---- tuned values ----
    engine::Ref<AnimatedSprite> sprite;  // the rider's animated sprite
    engine::Ref<FXAirEffect> airEffectPrefab;            // made a child when created
    engine::Ref<FXBackflipEffect> backflipEffectPrefab;  // made a child when created
    bool useAttachmentsAsShields = true;
    float glideTrailTransitionDuration = 0.25f;
    engine::Ref<engine::ParticleEmitter> invulnerabilityGlowPrefab;
    float invulnerabilityGlowFadeDuration = 0.5f;
    float maxSpeedForPush = 20.f;
    float pushSpeed = 0.f;
    float maxSpeedForAirPush = 20.f;
    float airPushSpeed = 0.f;
    engine::Ref<PlayerSkier> collisionSkierPrefab;
    engine::Ref<engine::GameObject> collisionEffectPrefab;
    bool takeDamageOnCollision = true;
    float collisionKickSpeed = 0.f;
    float collisionSkierKickAngle = 30.f;
    engine::Ref<engine::GameObject> hardLandingEffect;
    float hardLandingAngle = 135.f;
    float hardLandingSpeed = 20.f;
    float hardLandingSpeedReduction = 20.f;
    std::vector<engine::AudioClipRef> collisionSounds;
    engine::Ref<Player> piledrivePlayerPrefab;
    engine::AudioClipRef piledriveSound;
    float piledriveAngle = 150.f;
    float piledriveSpeed = 20.f;
    engine::Ref<Player> frozenPlayerPrefab;
    engine::Ref<Player> snowballPlayerPrefab;
    float softLandingSpeed = 10.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    Skier* skier() const { return m_skier.Get(); }
    const State& state() const { return m_state; }

    std::string Category() const override { return "skier"; }
    VOSource* voSource() const override { return m_voSource.Get(); }
    bool IsGliding() const override;
    float LiftInput() const override;
    void SetLiftInput(float value) override;
    void TakeDamage(float speedImpact, DamageFlags damageFlags) override;
    bool OnFreeze() override;
    bool OnSnowball(Hazard& snowballTrigger) override;
    void OnCollision(GeometryUtils::ContactInfo contactInfo) override;

    virtual void OnJump();
    // Plays the animation on the rider's sprite; true when it knows the name.
    virtual bool PlayAnimation(const std::string& animation, bool forceReset);
    virtual void OnTakeDamage(float speedImpact);
    virtual void OnSoftLanding() {}
    virtual bool HandleDamageCollision(float speedImpact);
    virtual bool HandlePiledriveCollision();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    engine::Ref<Skier> m_skier;
    engine::Ref<VOSource> m_voSource;
    State m_state;

    // The rider leaves in the direction of a kick: a new skier at `position`, facing it, with the
    // given velocity, the screen held, and the flame at `level`.
    Player* ChangeToKickedSkier(Player& prefab, const engine::Vector3& position, const engine::Vector3& kick,
                                const engine::Vector3& velocity, FlamePowerup::Level level);
    // The form's right axis times `forward` plus its up axis times `up`.
    engine::Vector3 Kick(float forward, float up) const;

private:
    engine::Ref<engine::ParticleEmitter> m_invulnerabilityGlow;
    engine::Ref<FXAirEffect> m_airEffect;
    engine::Ref<FXBackflipEffect> m_backflipEffect;
    bool m_jumpAttached = false;

    void GroundStep(CircleCollider& body);
    bool CurrentAnimationIs(std::string_view name) const;
    void AirStep(CircleCollider& body);
};
