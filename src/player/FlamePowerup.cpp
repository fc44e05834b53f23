/*
 * Runs a flame with several levels that makes the player faster while it burns. Ignite picks a
 * level, and RefillActiveLevel starts its effects, fills the timer and raises top speed and
 * lateral drag above the normal values kept by SetCollider and SetSkier. FixedUpdate burns the
 * timer down once the ground is touched, then restores those values. PreIgnite shows the build-up
 * towards the next level, and LateUpdate turns the shared effects pivot along the motion. Awake
 * has to create the effects before OnEnable can reset them.
 */
#include "player/FlamePowerup.h"

#include "core/SoundManager.h"
#include "core/TransformUtils.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <cmath>
#include <limits>

using engine::Vector3;

namespace {
// The smallest positive float, so a test against -kEpsilon accepts 0 and turns away practically
// every negative value.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

template <class T>
T* InstantiateUnder(T* prefab, engine::Transform& parent) {
    return prefab ? TransformUtils::Instantiate(prefab, parent) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- one level

void FlamePowerup::Flame::Fields(engine::FieldVisitor& f) {
    f("available", available);
    f("duration", duration);
    f("speedIncrease", speedIncrease);
    f("minSpeedRatioOnIgnite", minSpeedRatioOnIgnite);
    f("lateralDragIncrease", lateralDragIncrease);
    f("fireParticlesPrefab", fireParticlesPrefab);
    f("fireTrailPrefab", fireTrailPrefab);
    f("igniteSound", igniteSound);
}

// An unavailable level gets no instances; its references stay empty, which is why the other
// methods check each one before use.
void FlamePowerup::Flame::Init(FlamePowerup& owner, engine::Transform& pivot) {
    if (!available) return;
    m_fireParticles = InstantiateUnder(fireParticlesPrefab.Get(), pivot);
    if (FXTrail* trail = InstantiateUnder(fireTrailPrefab.Get(), pivot)) {
        m_fireTrail = trail;
        engine::Transform& t = trail->transform();
        t.SetLocalPosition(t.localPosition() + owner.flameTrailOffset);
        // The audio source sits on the trail object, so a level without a trail has no sound.
        m_audio = trail->GetComponent<engine::AudioSource>();
    }
}

void FlamePowerup::Flame::Reset() {
    if (!available) return;
    m_isFlaming = false;
    if (engine::ParticleEmitter* p = m_fireParticles.Get()) {
        p->emit = false;
        p->ClearParticles();
    }
    if (FXTrail* trail = m_fireTrail.Get()) trail->gameObject().SetActive(false);
}

void FlamePowerup::Flame::Ignite() {
    if (engine::ParticleEmitter* p = m_fireParticles.Get()) p->emit = true;
    // Switched on before the sound is played, as the audio source belongs to this object.
    if (FXTrail* trail = m_fireTrail.Get()) trail->gameObject().SetActive(true);
    engine::AudioSource* audio = m_audio.Get();
    if (audio && SoundManager::EffectsOn()) {
        audio->loop = false;
        if (auto clip = igniteSound.Get()) audio->PlayOneShot(clip);
        audio->loop = true;
    }
    UpdateFlames(1.f);
    m_isFlaming = true;
}

// Full ratio lights the flame even if it was out, while a lower one only fades a flame already
// lit. A flame that is out therefore stays out until the ratio reaches 1.
void FlamePowerup::Flame::SetRatio(float r) {
    if (r >= 1.f)
        Ignite();
    else if (m_isFlaming)
        UpdateFlames(r);
}

void FlamePowerup::Flame::UpdateFlames(float r) {
    FXTrail* trail = m_fireTrail.Get();
    if (r > 0.f) {
        if (trail) {
            const FXTrail* tmpl = fireTrailPrefab.Get();
            // Eases the width so that it shrinks slowly at first: at r = 0.5 it is still 0.75 of
            // full, while the alpha is 0.65.
            const float grow = 1.f - (1.f - r) * (1.f - r);
            // The full width comes from the prefab, because the instance's own width was already
            // scaled by earlier calls and would shrink again each time.
            trail->SetStartWidth(grow * (tmpl ? tmpl->StartWidth() : trail->StartWidth()));
            trail->SetStartColor(engine::Color(1.f, 1.f, 1.f, engine::math::Lerp(0.3f, 1.f, r)));
        }
        if (engine::AudioSource* audio = m_audio.Get()) audio->volume = r;
        return;
    }
    // A ratio of 0 or less puts the flame out. Callers pass 0 for exactly that.
    if (engine::ParticleEmitter* p = m_fireParticles.Get()) p->emit = false;
    if (trail) trail->gameObject().SetActive(false);
    if (engine::AudioSource* audio = m_audio.Get()) audio->Stop();
    m_isFlaming = false;
}

// ---------------------------------------------------------------- the component

void FlamePowerup::Fields(engine::FieldVisitor& f) {
    f("pivotOffset", pivotOffset);
    f("flameTrailOffset", flameTrailOffset);
    f("yellowFlame", yellowFlame);
    f("redFlame", redFlame);
    f("blueFlame", blueFlame);
    f("superBlueFlame", superBlueFlame);
    f("stage1Ratio", stage1Ratio);
    f("stage1ParticlesPrefab", stage1ParticlesPrefab);
    f("stage2Ratio", stage2Ratio);
    f("stage2ParticlesPrefab", stage2ParticlesPrefab);
    f("directionFilter", directionFilter);
}

void FlamePowerup::Validate(engine::FieldErrors& e) const {
    // The burning flame shrinks by timer / duration: a level that can burn needs a burn time.
    for (const auto& [name, flame] : {std::pair{"yellowFlame", &yellowFlame}, std::pair{"redFlame", &redFlame},
                                      std::pair{"blueFlame", &blueFlame}, std::pair{"superBlueFlame", &superBlueFlame}})
        e.Require(!flame->available || flame->duration > 0.f, name, "an available flame needs a duration above 0");
    e.Require(directionFilter >= 0.f, "directionFilter", "must not be negative");
}

// Takes the drag the skier has at this moment as normal, so it must be called while no boost is
// applied; otherwise the boosted drag becomes the base for later flames. SetCollider does the same
// with the top speed.
void FlamePowerup::SetSkier(Skier* skier) {
    m_skier = skier;
    if (skier) {
        m_normalMinLateralDrag = skier->minLateralDrag;
        m_normalMaxLateralDrag = skier->maxLateralDrag;
    }
}

void FlamePowerup::SetCollider(CircleCollider* collider) {
    m_collider = collider;
    if (collider) m_normalMaxSpeed = collider->maxSpeed;
}

bool FlamePowerup::IsEmitting() const {
    const engine::ParticleEmitter* a = m_stage1Particles.Get();
    const engine::ParticleEmitter* b = m_stage2Particles.Get();
    return (a && a->emit) || (b && b->emit);
}

// Gives null both for None and for a level that isn't available, so callers treat the two alike.
FlamePowerup::Flame* FlamePowerup::GetFlame(Level level) {
    Flame* flame = nullptr;
    switch (level) {
        case Level::Yellow: flame = &yellowFlame; break;
        case Level::Red: flame = &redFlame; break;
        case Level::Blue: flame = &blueFlame; break;
        case Level::SuperBlue: flame = &superBlueFlame; break;
        case Level::None: break;
    }
    return flame && flame->available ? flame : nullptr;
}

bool FlamePowerup::CanIgniteToLevel(Level level) const {
    return GetFlame(level) != nullptr || (level == m_activeLevel && IsDwindling());
}

// Goes one level up, or straight to minLevel if that is higher. Stepping ends at Blue, so
// SuperBlue is reached only by asking for it. At the top of either path the burning level is
// refilled, and an unavailable target also falls back to refilling. The answer is false only when
// the target is unavailable and nothing burns.
bool FlamePowerup::Ignite(Level minLevel) {
    const Level a = m_activeLevel;
    if (a == Level::SuperBlue) {
        RefillActiveLevel();
        return true;
    }
    Level t;
    if (int(a) < int(minLevel))
        t = minLevel;
    else
        t = int(a) < int(Level::Blue) ? Level(int(a) + 1) : a;
    if (t == a) {
        RefillActiveLevel();
        return true;
    }
    if (Flame* f = GetFlame(t)) {
        // The old level goes out first, or its trail would stay lit beside the new one with
        // nothing left to fade it.
        if (m_activeFlame && m_activeFlame->IsFlaming()) m_activeFlame->UpdateFlames(0.f);
        m_activeLevel = t;
        m_activeFlame = f;
        RefillActiveLevel();
        // Blue and SuperBlue have no next flame, so PreIgnite shows only the particle stages for
        // them.
        m_nextFlame = int(t) <= int(Level::Red) ? GetFlame(Level(int(t) + 1)) : nullptr;
        return true;
    }
    if (m_activeFlame) {
        RefillActiveLevel();
        return true;
    }
    return false;
}

void FlamePowerup::StageParticles(engine::ParticleEmitter* particles, bool on) {
    if (!particles) return;
    particles->emit = on;
    // Cleared both ways: switching on starts from an empty emitter, and switching off leaves no
    // particles hanging in the air.
    particles->ClearParticles();
}

void FlamePowerup::RefillActiveLevel() {
    StageParticles(m_stage1Particles.Get(), false);
    StageParticles(m_stage2Particles.Get(), false);
    // Treats the build-up as complete. PreIgnite then starts a stage again only after the ratio
    // has fallen to its threshold and risen past it.
    m_lastRatio = 1.f;
    if (!m_activeFlame) return;
    m_activeFlame->Ignite();
    // Holds the timer until FixedUpdate sees ground contact, so a flame lit in the air doesn't
    // burn down before landing.
    m_touchedGroundAfterIgnite = false;
    m_flameTimer = m_activeFlame->duration;
    CircleCollider* body = m_collider.Get();
    // Computed from the stored normal value, not the current one, so refills don't pile up: with
    // normal 40 and an increase of 10, the limit is 50 after any number of ignitions.
    if (body) body->maxSpeed = m_normalMaxSpeed + m_activeFlame->speedIncrease;
    if (Skier* skier = m_skier.Get()) {
        skier->minLateralDrag = m_normalMinLateralDrag + m_activeFlame->lateralDragIncrease;
        skier->maxLateralDrag = m_normalMaxLateralDrag + m_activeFlame->lateralDragIncrease;
    }
    // Measured against the raised limit: a ratio of 0.8 of 50 asks for at least 40.
    if (body) ApplyMinimumSpeed(body->maxSpeed * m_activeFlame->minSpeedRatioOnIgnite);
}

// Needs a collider, which the caller has checked. On the ground the velocity is set along the
// slope, in forward flight it is lengthened, and in backward flight it is turned forward.
void FlamePowerup::ApplyMinimumSpeed(float s) {
    CircleCollider& body = *m_collider.Get();
    Vector3& v = body.velocity;
    if (body.OnGround()) {
        const Vector3 n = body.GroundContactInfo().normal;
        // The contact normal turned a quarter clockwise: flat ground with normal (0, 1) gives (1,
        // 0), the forward direction along the surface.
        const Vector3 g(n.y, -n.x, 0.f);
        if (glm::dot(v, g) < s) v = g * s;
        return;
    }
    if (v.x >= -kEpsilon) {
        const float speed = glm::length(v);
        // Scaling keeps the flight direction: (3, 4) with a minimum of 10 becomes (6, 8). At zero
        // speed there is no direction to scale, and the division would fail, so the velocity stays
        // zero.
        if (speed < s && speed != 0.f) v *= s / speed;
        return;
    }
    const Vector3 right = body.transform().right();
    if (right.x >= -kEpsilon) {
        const float along = glm::dot(v, right);
        // Adds what is missing along the nose: moving at -5 with a minimum of 20 adds 25. If the
        // nose itself points backward, the branch below drops the old velocity for a level forward
        // one.
        if (along < s) v += right * (s - along);
    } else {
        v = Vector3(s, 0.f, 0.f);
    }
}

void FlamePowerup::RevertToNormal() {
    if (CircleCollider* body = m_collider.Get()) body->maxSpeed = m_normalMaxSpeed;
    if (Skier* skier = m_skier.Get()) {
        skier->minLateralDrag = m_normalMinLateralDrag;
        skier->maxLateralDrag = m_normalMaxLateralDrag;
    }
}

void FlamePowerup::PreIgnite(float ratio) {
    if (m_nextFlame) m_nextFlame->SetRatio(ratio);
    auto stage = [&](float threshold, engine::ParticleEmitter* particles) {
        // Acts only when a threshold is crossed, since StageParticles clears the emitter and
        // calling it each time would wipe the effect. With a threshold of 0.5, going from 0.4 to
        // 0.6 starts the stage, 0.7 changes nothing, and falling to 0.5 stops it.
        if (ratio > threshold && m_lastRatio <= threshold)
            StageParticles(particles, true);
        else if (ratio <= threshold && m_lastRatio > threshold)
            StageParticles(particles, false);
    };
    stage(stage1Ratio, m_stage1Particles.Get());
    stage(stage2Ratio, m_stage2Particles.Get());
    m_lastRatio = ratio;
}

void FlamePowerup::Awake() {
    // All effects hang under this one child, so LateUpdate can turn them together without turning
    // the player.
    engine::GameObject* pivot = engine::GameObject::Create("Pivot", &transform());
    pivot->transform().SetLocalPosition(pivotOffset);
    m_pivot = pivot;
    m_stage1Particles = InstantiateUnder(stage1ParticlesPrefab.Get(), pivot->transform());
    m_stage2Particles = InstantiateUnder(stage2ParticlesPrefab.Get(), pivot->transform());
    for (Flame* flame : {&yellowFlame, &redFlame, &blueFlame, &superBlueFlame}) flame->Init(*this, pivot->transform());
}

void FlamePowerup::OnEnable() {
    m_wasEmittingFlameEffects = false;
    m_touchedGroundAfterIgnite = false;
    m_activeLevel = Level::None;
    m_activeFlame = nullptr;
    m_flameTimer = 0.f;
    m_nextFlame = GetFlame(Level::Yellow);
    m_filteredDir = Vector3(1.f, 0.f, 0.f);
    m_lastRatio = 0.f;
    StageParticles(m_stage1Particles.Get(), false);
    StageParticles(m_stage2Particles.Get(), false);
    for (Flame* flame : {&yellowFlame, &redFlame, &blueFlame, &superBlueFlame}) flame->Reset();
    // Undoes a boost that was still active when the object was disabled. Before SetSkier has run,
    // no normal drag has been stored to restore.
    if (m_skier.Get()) RevertToNormal();
}

void FlamePowerup::FixedUpdate() {
    if (m_flameTimer <= 0.f) return;
    CircleCollider* body = m_collider.Get();
    if (!m_touchedGroundAfterIgnite) {
        if (!body || !body->OnGround()) return;
        // Touching down ends a build-up flame that was lit during the jump; the active flame alone
        // burns from here.
        if (m_nextFlame && m_nextFlame->IsFlaming()) m_nextFlame->UpdateFlames(0.f);
        m_touchedGroundAfterIgnite = true;
    }
    m_flameTimer -= engine::Time::fixedDeltaTime();
    if (m_flameTimer <= 0.f) {
        m_flameTimer = 0.f;
        RevertToNormal();
        if (m_nextFlame && m_nextFlame->IsFlaming()) m_nextFlame->UpdateFlames(0.f);
        if (m_activeFlame && m_activeFlame->IsFlaming()) m_activeFlame->UpdateFlames(0.f);
        m_activeLevel = Level::None;
        m_activeFlame = nullptr;
        m_nextFlame = &yellowFlame;
        return;
    }
    // The timer has just been reduced, so the ratio is below 1 and fades the flame instead of
    // lighting it again. With a duration of 4 and 1 second left it is 0.25.
    if (m_activeFlame) m_activeFlame->SetRatio(m_flameTimer / m_activeFlame->duration);
}

void FlamePowerup::LateUpdate() {
    const CircleCollider* body = m_collider.Get();
    engine::GameObject* pivot = m_pivot.Get();
    if (!body || !pivot) return;
    const float speed = glm::length(body->velocity);
    // A body at rest has no direction, so the last one is kept.
    const Vector3 dir = speed > 0.f ? body->velocity / speed : m_filteredDir;
    // On the ground, or with both stages off, the pivot follows the motion at once. In the air
    // with a stage emitting it is smoothed, except in the first such frame, which takes the
    // direction as it is.
    if (body->OnGround() || !IsEmitting()) {
        m_filteredDir = dir;
        m_wasEmittingFlameEffects = false;
    } else {
        m_filteredDir = m_wasEmittingFlameEffects
                            ? engine::math::Lerp(m_filteredDir, dir, directionFilter * engine::Time::deltaTime())
                            : dir;
        m_wasEmittingFlameEffects = true;
    }
    // Across the view axis and the motion: moving along (1, 0, 0) gives an up of (0, 1, 0).
    const Vector3 up = glm::cross(Vector3(0.f, 0.f, 1.f), m_filteredDir);
    const float len = glm::length(up);
    // Smoothing between opposite directions can pass through zero; the pivot then keeps its last
    // rotation instead of dividing by zero.
    if (len <= 0.f) return;
    pivot->transform().SetRotation(engine::math::LookRotation(Vector3(0.f, 0.f, 1.f), up / len));
}

