#pragma once
// Level objects that react as skiers pass: cabin doors, one-shot effects, boost pads, sleeping
// creatures and updrafts. Plain 2D distances, no engine physics.
#include "player/FlamePowerup.h"
#include "player/PlayerTrigger.h"

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/ParticleEmitter.h"

#include <string>
#include <vector>

class AvalancheDestroyable;
class AnimatedSprite;

class DoorTrigger : public PlayerTrigger {
public:
    enum class State { Closed = 0, Opening = 1, Open = 2 };
    using OnPlayerOpenDoorDelegate = engine::Event<Player*, DoorTrigger*>;
    static inline OnPlayerOpenDoorDelegate OnPlayerOpenDoor;

    std::string doorCategory = "cabin";
    engine::Ref<engine::GameObject> doorPivot;
    float doorStartYaw = -45.f;
    float doorEndYaw = 0.f;
    float doorOpeningDuration = 0.5f;
    engine::AudioClipRef openSound;
    engine::AudioClipRef reopenSound;
    std::vector<engine::AudioClipRef> randomSounds;
    float randomSoundChance = 0.25f;
    engine::Ref<engine::GameObject> openEffectPrefab;
    bool igniteOnTrigger = false;
    std::vector<std::string> explodeMountCategories;
    engine::Ref<AvalancheDestroyable> ownerDestroyable;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    void OnPlayerTrigger(Player& player) override;
    void OpenDoor();
    State state() const { return m_state; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    State m_state = State::Closed;
    float m_stateTimer = 0.f;
    int m_randomSoundIndex = 0;

    void SetYaw(float yaw);
};

class EffectTrigger : public PlayerTrigger {
public:
    using OnPlayerTriggerEffectDelegate = engine::Event<Player*, EffectTrigger*>;
    static inline OnPlayerTriggerEffectDelegate OnPlayerTriggerEffect;

    std::string effectCategory = "snowman_hat";
    engine::Ref<engine::GameObject> effectPrefab;

    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerTrigger(Player&) override { m_triggered = true; }

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    bool m_triggered = false;
};

class BoostTrigger : public PlayerTrigger {
public:
    using OnPlayerBoostDelegate = engine::Event<Player*>;
    static inline OnPlayerBoostDelegate OnPlayerBoost;

    FlamePowerup::Level ignitionLevel = FlamePowerup::Level::Yellow;

    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerTrigger(Player& player) override;
};

class SleepingTrigger : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleEmitter> particles;
    engine::Ref<AnimatedSprite> sprite;
    float radius = 2.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    void Methods(engine::MethodTable& m) override;
    void Wake();
    void Sleep();

protected:
    void Awake() override { m_sqrRadius = radius * radius; }
    void Update() override;

private:
    float m_sqrRadius = 4.f;
};

// A column of rising air. Its box (the trigger volume) is `size` wide and high around its position.
class Updraft : public engine::Behaviour {
public:
    float speed = 10.f;
    engine::Vector2 size{2.f, 2.f};

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    float m_height = 1.f;
    float m_halfWidth = 1.f;
};

// Any skier on the game layer within reach of `position` and visible on screen; the door and the
// sleeper compare squared distances with the sum of the squared radii.
bool SkierInRange(const engine::Vector3& position, float sqrRadius);

ENGINE_ENUM(DoorTrigger::State, Closed, Opening, Open)
