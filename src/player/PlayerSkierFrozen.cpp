// The skier frozen in a block of ice: taps crack it until it breaks out, and fire thaws it.
#include "player/PlayerSkierFrozen.h"

#include "core/Pool.h"
#include "core/SoundManager.h"
#include "core/VOSource.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void PlayerSkierFrozen::Fields(engine::FieldVisitor& f) {
    PlayerSkier::Fields(f);
    f("mountCategory", mountCategory);
    f("skierPrefab", skierPrefab);
    f("freezeTime", freezeTime);
    f("freezeDecayPerTap", freezeDecayPerTap);
    f("delayBetweenTaps", delayBetweenTaps);
    f("breakOutEffect", breakOutEffect);
    f("breakOutKickForwardSpeed", breakOutKickForwardSpeed);
    f("breakOutKickUpSpeed", breakOutKickUpSpeed);
    f("breakOutIgnitionLevel", breakOutIgnitionLevel);
    f("cracksSprite", cracksSprite);
    f("crackSounds", crackSounds);
    f("crackParticles", crackParticles);
}

// Full ice and an empty tap count on each enable; the cutoff of 1 clears the cracks of an earlier
// freeze.
void PlayerSkierFrozen::OnEnable() {
    PlayerSkier::OnEnable();
    m_taps.Reset();
    m_freezeTimer = freezeTime;
    if (engine::Renderer* cracks = cracksSprite.Get())
        if (auto material = cracks->material()) material->SetFloat("_Cutoff", 1.f);
}

void PlayerSkierFrozen::ShowCracks() {
    engine::Renderer* cracks = cracksSprite.Get();
    if (!cracks) return;
    // The cracks show more as the ice weakens; ice of no time shows them all.
    const float left = freezeTime > 0.f ? std::clamp(m_freezeTimer / freezeTime, 0.f, 1.f) : 0.f;
    if (auto material = cracks->material()) material->SetFloat("_Cutoff", left);
}

void PlayerSkierFrozen::FixedUpdate() {
    PlayerSkier::FixedUpdate();
    if (IsDisabling()) return;
    const float dt = engine::Time::deltaTime();
    m_taps.Step(dt);
    // Drawn before the timer moves, so the picture shows the ice as it stood at the start of the
    // step, taps included.
    ShowCracks();
    if (m_freezeTimer > 0.f) {
        m_freezeTimer -= dt;
        if (m_freezeTimer <= 0.f) BreakOut();
    }
}

void PlayerSkierFrozen::SetLiftInput(float value) {
    PlayerSkier::SetLiftInput(value);
    if (!m_taps.Counts(value, delayBetweenTaps)) return;
    // A tap is worth a fixed slice of time: 0.1 off a timer of 10 leaves 9.9. The tap that empties
    // it goes straight to BreakOut and skips the feedback below.
    m_freezeTimer -= freezeDecayPerTap;
    if (m_freezeTimer <= 0.f) {
        BreakOut();
        return;
    }
    PlayAnimation("tap", true);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayRandomSound(crackSounds);
    if (engine::ParticleEmitter* burst = crackParticles.Get()) burst->Emit();
}

// Taps, time, damage and fire all end up here, and the guards turn away a call that comes while
// the form is already on its way out. Attachments are popped before the change so that they can
// move to the next form.
void PlayerSkierFrozen::BreakOut() {
    Player* prefab = skierPrefab.Get();
    CircleCollider* body = Collider();
    if (!enabled() || IsDisabling() || !prefab || !body) return;
    const Vector3 kick = Kick(breakOutKickForwardSpeed, breakOutKickUpSpeed);
    const Vector3 position = transform().position();
    const auto carried = PopAttachments();
    Player* next = ChangeToKickedSkier(*prefab, position, kick, body->velocity + kick, breakOutIgnitionLevel);
    if (!next) return;
    next->PushAttachments(carried);
    if (GameObject* effect = breakOutEffect.Get()) engine::Instantiate(*effect, position, kUpright);
    if (OnPlayerBreakOut.HasSubscribers()) OnPlayerBreakOut(next);
}

// Fire doesn't wait for the timer. The next form burns at breakOutIgnitionLevel, not at the level
// asked for here.
bool PlayerSkierFrozen::Ignite(FlamePowerup::Level minIgnitionLevel) {
    Player::Ignite(minIgnitionLevel);
    BreakOut();
    return true;
}
