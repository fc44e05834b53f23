/*
 * Lets level objects react to skiers and to the player: doors swing open, effects go off, boost
 * pads light the flame, sleepers stir and updrafts lift flyers. Doors and sleepers poll a shared
 * range test over the skiers, while the player's own door and boost reactions arrive through the
 * trigger callback. Doors track progress with a state and a timer, sleepers with delayed calls by
 * name. Updrafts only hand a wind speed to the flyers in their box, which use it in their own
 * step.
 */
#include "player/LevelTriggers.h"

#include "player/Avalanche.h"
#include "player/Flyer.h"
#include "player/Player.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierMounted.h"
#include "player/Skier.h"
#include "world/AnimatedSprite.h"

#include "core/CameraUtils.h"
#include "core/Pool.h"
#include "core/SoundManager.h"
#include "core/TransformUtils.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

// Only skiers on the game layer whose position is on screen count.
bool SkierInRange(const Vector3& position, float sqrRadius) {
    for (const auto& ref : Skier::AllSkiers()) {
        const Skier* skier = ref.Get();
        const CircleCollider* body = skier ? skier->Collider() : nullptr;
        if (!body || body->terrainLayer != TerrainLayer::Game) continue;
        const Vector3 p = skier->transform().position();
        const float dx = p.x - position.x, dy = p.y - position.y;
        // The squared radii are added, so the reach is the root of their sum: radii 3 and 1 reach
        // about 3.16.
        if (dx * dx + dy * dy < sqrRadius + body->SqrRadius() && CameraUtils::IsPointVisible(p)) return true;
    }
    return false;
}

namespace {
void PlayOnce(engine::Component& owner, const engine::AudioClipRef& clip) {
    auto c = clip.Get();
    auto* audio = owner.GetComponent<engine::AudioSource>();
    // Needs both a clip and an audio source on the owner; without either it stays silent.
    if (!c || !audio) return;
    audio->loop = false;
    audio->PlayOneShot(c);
}
}  // namespace

// ---------------------------------------------------------------- doors

void DoorTrigger::Fields(engine::FieldVisitor& f) {
    PlayerTrigger::Fields(f);
    f("doorCategory", doorCategory);
    f("doorPivot", doorPivot);
    f("doorStartYaw", doorStartYaw);
    f("doorEndYaw", doorEndYaw);
    f("doorOpeningDuration", doorOpeningDuration);
    f("openSound", openSound);
    f("reopenSound", reopenSound);
    f("randomSounds", randomSounds);
    f("randomSoundChance", randomSoundChance);
    f("openEffectPrefab", openEffectPrefab);
    f("igniteOnTrigger", igniteOnTrigger);
    f("explodeMountCategories", explodeMountCategories);
    f("ownerDestroyable", ownerDestroyable);
}

void DoorTrigger::Validate(engine::FieldErrors& e) const {
    PlayerTrigger::Validate(e);
    e.Require(doorOpeningDuration > 0.f, "doorOpeningDuration", "must be above 0");
}

void DoorTrigger::Awake() {
    PlayerTrigger::Awake();
    // Starts at a random entry, after which OpenDoor walks the list in order and wraps around. The
    // 0 for an empty list is not used as an index, because OpenDoor checks for that first.
    m_randomSoundIndex = randomSounds.empty() ? 0 : engine::Random::Range(0, int(randomSounds.size()));
}

void DoorTrigger::OnEnable() {
    PlayerTrigger::OnEnable();
    m_state = State::Closed;
    m_stateTimer = 0.f;
    if (engine::GameObject* pivot = doorPivot.Get())
        pivot->transform().SetLocalRotation(engine::math::Euler(Vector3(0.f, 180.f, 0.f)));
}

void DoorTrigger::OnPlayerTrigger(Player& player) {
    OpenDoor();
    // The flame is lit before the mount check, so a rider about to lose the mount has already been
    // given it. Belly sliders get no flame.
    if (igniteOnTrigger && !dynamic_cast<PlayerSkierBellyslide*>(&player)) player.Ignite(FlamePowerup::Level::Red);
    if (auto* mounted = dynamic_cast<PlayerSkierMounted*>(&player)) {
        const auto& cats = explodeMountCategories;
        if (std::find(cats.begin(), cats.end(), mounted->mountCategory) != cats.end()) {
            player.TakeDamage(0.f, Player::DamageFlags::None);
            if (AvalancheDestroyable* owner = ownerDestroyable.Get()) owner->Destroy();
        }
    }
    // Raised on each player trigger, including when a skier has already opened the door.
    if (OnPlayerOpenDoor.HasSubscribers()) OnPlayerOpenDoor(&player, this);
}

void DoorTrigger::OpenDoor() {
    // The sounds depend on the state before this call, so they must come before it is set to
    // Opening. A door still in motion plays neither opening sound but may still play a random one.
    if (SoundManager::EffectsOn()) {
        if (m_state == State::Open)
            PlayOnce(*this, reopenSound);
        else if (m_state == State::Closed)
            PlayOnce(*this, openSound);
        if (engine::Random::value() <= randomSoundChance && !randomSounds.empty()) {
            PlayOnce(*this, randomSounds[size_t(m_randomSoundIndex)]);
            m_randomSoundIndex = (m_randomSoundIndex + 1) % int(randomSounds.size());
        }
    }
    // The effect belongs to the first opening only; an open door that is triggered again swings
    // without it.
    if (m_state == State::Closed)
        if (engine::GameObject* effect = openEffectPrefab.Get())
            TransformUtils::Instantiate(effect, transform(), false, true);
    m_state = State::Opening;
    // Restarting the timer makes a door that is triggered again replay its swing from the start
    // yaw.
    m_stateTimer = 0.f;
}

void DoorTrigger::SetYaw(float yaw) {
    if (engine::GameObject* pivot = doorPivot.Get())
        pivot->transform().SetLocalRotation(engine::math::Euler(Vector3(0.f, yaw, 0.f)));
}

void DoorTrigger::Update() {
    // Polling stops once the door has left Closed, so passing skiers open it once per enable.
    if (m_state == State::Closed && SkierInRange(transform().position(), m_sqrRadius)) OpenDoor();
    if (m_state != State::Opening) return;
    m_stateTimer += engine::Time::deltaTime();
    if (m_stateTimer > doorOpeningDuration) {
        // The last step sets the end yaw exactly, since the unclamped blend would run past it.
        // Going from 0 to 90 in 0.5 seconds, the door stands at 22.5 after 0.125.
        SetYaw(doorEndYaw);
        m_state = State::Open;
    } else {
        SetYaw(engine::math::LerpUnclamped(doorStartYaw, doorEndYaw, m_stateTimer / doorOpeningDuration));
    }
}

// ---------------------------------------------------------------- one-shot effects and boosts

void EffectTrigger::Fields(engine::FieldVisitor& f) {
    PlayerTrigger::Fields(f);
    f("effectCategory", effectCategory);
    f("effectPrefab", effectPrefab);
}

void EffectTrigger::OnEnable() {
    PlayerTrigger::OnEnable();
    // Cleared so that the object, which switches itself off after firing, can fire again when it
    // is next enabled.
    m_triggered = false;
}

void EffectTrigger::FixedUpdate() {
    // Tested ahead of the base step, so a flag raised during that step is acted on in the next
    // one.
    if (m_triggered) {
        if (engine::GameObject* effect = effectPrefab.Get())
            Pool::Spawn(effect, transform().position(), transform().rotation());
        Player* player = Player::Instance();
        if (OnPlayerTriggerEffect.HasSubscribers() && player) OnPlayerTriggerEffect(player, this);
        gameObject().SetActive(false);
    }
    PlayerTrigger::FixedUpdate();
}

void BoostTrigger::Fields(engine::FieldVisitor& f) {
    PlayerTrigger::Fields(f);
    f("ignitionLevel", ignitionLevel);
}

void BoostTrigger::OnPlayerTrigger(Player& player) {
    player.Ignite(ignitionLevel);
    // Raised whether or not the flame lit: the pad was taken.
    if (OnPlayerBoost.HasSubscribers()) OnPlayerBoost(&player);
}

// ---------------------------------------------------------------- sleeping creatures

void SleepingTrigger::Fields(engine::FieldVisitor& f) {
    f("particles", particles);
    f("sprite", sprite);
    f("radius", radius);
}

void SleepingTrigger::Validate(engine::FieldErrors& e) const { e.Require(radius >= 0.f, "radius", "must not be negative"); }

void SleepingTrigger::Methods(engine::MethodTable& m) {
    // Invoke and CancelInvoke find these by name, so the strings here and in the calls below must
    // match.
    m("Wake", &SleepingTrigger::Wake);
    m("Sleep", &SleepingTrigger::Sleep);
}

void SleepingTrigger::Update() {
    if (!SkierInRange(transform().position(), m_sqrRadius)) return;
    // Pushed back every frame a skier stays in range: it wakes just after the last one has passed.
    CancelInvoke("Wake");
    // The delay has to outlast a frame, or the creature would wake while the skier is still in
    // range.
    Invoke("Wake", 0.2f);
}

void SleepingTrigger::Wake() {
    if (AnimatedSprite* s = sprite.Get()) s->PlayAnimation("wake");
    if (engine::ParticleEmitter* p = particles.Get()) p->emit = false;
    // Drops a pending return to sleep, so a second passer-by gives it the full 1.3 seconds awake
    // again.
    CancelInvoke("Sleep");
    Invoke("Sleep", 1.3f);
}

void SleepingTrigger::Sleep() {
    if (AnimatedSprite* s = sprite.Get()) s->PlayAnimation("sleeping");
    if (engine::ParticleEmitter* p = particles.Get()) p->emit = true;
}

// ---------------------------------------------------------------- updrafts

void Updraft::Fields(engine::FieldVisitor& f) {
    f("speed", speed);
    f("size", size);
}

void Updraft::Validate(engine::FieldErrors& e) const {
    // The step divides by half the width and by the height, so neither may be zero.
    e.Require(size.x > 0.f && size.y > 0.f, "size", "the updraft's box needs a width and a height above 0");
}

void Updraft::Start() {
    m_height = size.y;
    m_halfWidth = size.x * 0.5f;
}

void Updraft::FixedUpdate() {
    const Vector3 centre = transform().position();
    for (Flyer* flyer : Flyer::AllFlyers()) {
        const Vector3 d = flyer->transform().position() - centre;
        // The box: centred across, rising from the updraft's own position.
        if (std::abs(d.x) > m_halfWidth || d.y < 0.f || d.y > m_height) continue;
        // Strongest at the bottom centre and fading to nothing at the sides and top. With half
        // width 2 and height 10, a flyer 1 across and 5 up gets 0.5 * 0.5 = 0.25 of the speed. The
        // flyer keeps the highest value it is given, so overlapping updrafts do not add up.
        const float k = std::min(1.f, (1.f - std::abs(d.x) / m_halfWidth) * (1.f - d.y / m_height));
        flyer->SetUpdraftSpeed(k * speed);
    }
}

