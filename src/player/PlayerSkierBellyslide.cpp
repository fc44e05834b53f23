// The skier on its belly: slides until it slows, then gets up; lift input gets it up sooner.
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierMountTrigger.h"

#include "core/Pool.h"
#include "core/SoundManager.h"
#include "core/VOSource.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void PlayerSkierBellyslide::Fields(engine::FieldVisitor& f) {
    PlayerSkier::Fields(f);
    f("skierPrefab", skierPrefab);
    f("initialTangentKickSpeed", initialTangentKickSpeed);
    f("initialKickTimeout", initialKickTimeout);
    f("minTumbleTime", minTumbleTime);
    f("minTumbleSpeed", minTumbleSpeed);
    f("detachDelay", detachDelay);
    f("minSpeedForDetach", minSpeedForDetach);
    f("detachKickForwardSpeed", detachKickForwardSpeed);
    f("detachKickUpSpeed", detachKickUpSpeed);
    f("detachDecayPerTap", detachDecayPerTap);
    f("delayBetweenTaps", delayBetweenTaps);
    f("getUpDuration", getUpDuration);
}

// Each enable starts a fresh slide, so nothing left from an earlier one can hold back the kick or
// count as a tap. A timer at zero or below counts as not running, which is how a detachDelay of -1
// works.
void PlayerSkierBellyslide::OnEnable() {
    PlayerSkier::OnEnable();
    m_getUpTimer = 0.f;
    m_initialKickGiven = false;
    m_taps.Reset();
    m_initialKickTimer = initialKickTimeout;
    m_tumbleTimer = minTumbleTime;
    m_detachTimer = detachDelay;
}

void PlayerSkierBellyslide::FixedUpdate() {
    PlayerSkier::FixedUpdate();
    if (IsDisabling()) return;
    CircleCollider* body = Collider();
    if (!body) return;
    const float dt = engine::Time::deltaTime();
    // The kick is given once, at the first ground contact within initialKickTimeout. It follows
    // the slope: the normal (0.6, 0.8) gives the tangent (0.8, -0.6), so a speed of 20 adds (16,
    // -12).
    if (!m_initialKickGiven && m_initialKickTimer > 0.f) {
        if (body->OnGround()) {
            const Vector3 n = body->GroundContactInfo().normal;
            body->velocity += Vector3(n.y, -n.x, 0.f) * initialTangentKickSpeed;
            m_initialKickGiven = true;
        } else {
            m_initialKickTimer -= dt;
        }
    }
    m_taps.Step(dt);
    // While getting up, the step ends here, so the slide timers stand still and GetUp isn't
    // started twice. This comes before the ground check, so the get-up also runs out in the air.
    if (m_getUpTimer > 0.f) {
        m_getUpTimer -= dt;
        if (m_getUpTimer <= 0.f) FinishGettingUp();
        return;
    }
    if (!body->OnGround()) return;
    const float speed = glm::length(body->velocity);
    if (m_tumbleTimer > 0.f) {
        m_tumbleTimer -= dt;
        if (m_tumbleTimer <= 0.f || speed < minTumbleSpeed) m_tumbleTimer = 0.f;
    }
    if (m_detachTimer > 0.f) {
        m_detachTimer -= dt;
        if (m_detachTimer <= 0.f) GetUp();
    } else if (minSpeedForDetach >= 0.f && speed <= minSpeedForDetach) {
        GetUp();
    }
}

void PlayerSkierBellyslide::SetLiftInput(float value) {
    PlayerSkier::SetLiftInput(value);
    if (m_getUpTimer > 0.f || !m_taps.Counts(value, delayBetweenTaps)) return;
    // With detachDelay at -1 the first counted tap brings the timer to -1.1 and starts the get-up.
    // With a delay of 1, each tap of 0.1 saves a tenth of a second.
    m_detachTimer -= detachDecayPerTap;
    if (m_detachTimer <= 0.f) GetUp();
}

void PlayerSkierBellyslide::GetUp() {
    PlayAnimation("getup", false);
    m_getUpTimer = getUpDuration;
    // A get-up of no length finishes at once.
    if (m_getUpTimer <= 0.f) FinishGettingUp();
}

void PlayerSkierBellyslide::FinishGettingUp() {
    Player* prefab = skierPrefab.Get();
    CircleCollider* body = Collider();
    if (!enabled() || IsDisabling() || !prefab || !body) return;
    // The look point, kick and ignition level are read while this form is still the player,
    // because the change below replaces it.
    const Vector3 look = LookAtPos();
    const Vector3 kick = Kick(detachKickForwardSpeed, detachKickUpSpeed);
    const FlamePowerup::Level level = IgnitionLevel();
    Player* next = ChangeToKickedSkier(*prefab, transform().position() + kWorldUp * 0.1f, kick, body->velocity + kick, level);
    if (!next) return;
    if (OnPlayerGetUp.HasSubscribers()) OnPlayerGetUp(this, next);
    SettleAfterChange(*next, look, false);
}

// Fire skips the get-up time. The base call comes first because FinishGettingUp passes
// IgnitionLevel() on to the next form. The answer is true even if no change took place.
bool PlayerSkierBellyslide::Ignite(FlamePowerup::Level minIgnitionLevel) {
    Player::Ignite(minIgnitionLevel);
    FinishGettingUp();
    return true;
}

bool PlayerSkierBellyslide::CanMount(const PlayerSkierMountTrigger& mountTrigger, bool) const {
    return !IsDisabling() && !m_mounting && mountTrigger.instantMount;
}
