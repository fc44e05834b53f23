#pragma once
// The rider rolled up in a growing snowball. The ball breaks when it slows down or its time is up,
// and the rider skis on. The Panda2 variant rides on the skier machinery as well.
#include "player/PlayerSkier.h"
#include "player/Snowball.h"

#include "core/FXCameraShake.h"

#include "engine/render/TrailRenderer.h"

// What both snowball forms share: tuned values and the ball's life.
struct SnowballForm {
    engine::Ref<Player> skierPrefab;
    engine::Ref<engine::GameObject> detachedPrefab;
    float minSpeedToBreak = 10.f;
    float lifeTime = 10.f;
    engine::Ref<engine::GameObject> destroyEffect;
    engine::Ref<engine::TrailRenderer> ballTrail;
    engine::Ref<FXCameraShake> cameraShake;

    engine::Ref<Snowball> m_snowball;
    float m_ballTrailStartWidth = 0.f;
    float m_cameraShakeDefaultMagnitude = 0.f;
    float m_lifeTimer = 0.f;

    void Fields(engine::FieldVisitor& f);
    void Awake(engine::Component& self);
    // True when the ball breaks this step.
    bool Step(const CircleCollider& body, float dt);
    void Break(Player& ball);
};

// The ball's part of a snowball form, on a bare form or on the skier machinery.
template <class Base>
class SnowballPlayer : public Base {
public:
    SnowballForm ball;

    void Fields(engine::FieldVisitor& f) override;
    std::string Category() const override { return "snowball"; }
    float LiftInput() const override;
    void SetLiftInput(float value) override;
    float LifeTimer() const { return ball.m_lifeTimer; }
    void BreakSnowball() { ball.Break(*this); }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
};

extern template class SnowballPlayer<Player>;
extern template class SnowballPlayer<PlayerSkier>;

class PlayerSnowball : public SnowballPlayer<Player> {};

class PlayerSnowballForPanda2 : public SnowballPlayer<PlayerSkier> {};
