// The form stuck head first in the snow: taps shorten the wait until it gets up.
#include "player/PlayerPiledrive.h"

#include "core/Pool.h"
#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"

using engine::GameObject;
using engine::Vector3;

void PlayerPiledrive::Fields(engine::FieldVisitor& f) {
    Player::Fields(f);
    f("skierPrefab", skierPrefab);
    f("recoverDelay", recoverDelay);
    f("recoverKickForwardSpeed", recoverKickForwardSpeed);
    f("recoverKickUpSpeed", recoverKickUpSpeed);
    f("delayDecayPerTap", delayDecayPerTap);
    f("delayBetweenTaps", delayBetweenTaps);
    f("recoverEffect", recoverEffect);
    f("recoverSound", recoverSound);
}

void PlayerPiledrive::OnEnable() {
    Player::OnEnable();
    m_tapping = false;
    // Starting both timers equal means the first tap also has to wait delayBetweenTaps, counted
    // from the moment the form is enabled.
    m_recoverTimer = m_recoverTimerOnTap = recoverDelay;
}

void PlayerPiledrive::FixedUpdate() {
    PlayerPhysicsStep();
    // A timer already at or below zero stops here, so the countdown calls GetUp only on the step
    // that crosses zero.
    if (IsDisabling() || m_recoverTimer <= 0.f) return;
    m_recoverTimer -= engine::Time::deltaTime();
    if (m_recoverTimer <= 0.f) GetUp();
}

void PlayerPiledrive::SetLiftInput(float value) {
    // Any value other than exactly 1 counts as a release, and holding the input counts as one tap.
    if (value != 1.f) {
        m_tapping = false;
        return;
    }
    if (m_tapping) return;
    m_tapping = true;
    // The timer's own fall since the last accepted tap serves as the clock. With the defaults, a
    // tap at 2.75 passes because 3 - 2.75 is at least 0.2, and the timer drops to 2.65. A tap that
    // comes too early still has to be released before the next one.
    if (m_recoverTimerOnTap - m_recoverTimer < delayBetweenTaps) return;
    m_recoverTimer -= delayDecayPerTap;
    m_recoverTimerOnTap = m_recoverTimer;
    if (m_recoverTimer <= 0.f) GetUp();
}

void PlayerPiledrive::GetUp() {
    Player* prefab = skierPrefab.Get();
    if (!enabled() || IsDisabling() || !prefab) return;
    const Vector3 kick = transform().right() * recoverKickForwardSpeed + transform().up() * recoverKickUpSpeed;
    // A zero kick has no direction to normalise, so the right axis stands in.
    const Vector3 k = glm::dot(kick, kick) > 0.f ? glm::normalize(kick) : transform().right();
    if (GameObject* effect = recoverEffect.Get()) Pool::Spawn(effect, transform().position(), transform().rotation());
    const auto sound = recoverSound.Get();
    // The stuck rider starts again from the kick alone.
    Player* next = ChangeForm(*prefab, transform().position() + kWorldUp * 0.1f, FacingAlong(k));
    if (!next) return;
    if (CircleCollider* body = next->Collider()) body->velocity = kick;
    next->SetLiftInput(1.f);
    if (SoundManager* sm = SoundManager::Instance(); sound && sm && sm->SFXEnabled())
        if (auto* source = next->GetComponent<engine::AudioSource>()) {
            source->loop = false;
            source->PlayOneShot(sound);
        }
    if (OnPlayerGetUp.HasSubscribers()) OnPlayerGetUp(this, next);
}
