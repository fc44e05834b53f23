// The forms that ride on the skier machinery and add a way out: mounted, belly-slide, frozen and
// sleeping.
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMounted.h"
#include "player/PlayerSkierMountTrigger.h"
#include "player/PlayerSkierSleeping.h"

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

// ================================================================ mounted

void PlayerSkierMounted::Fields(engine::FieldVisitor& f) {
    // The timer, the jump count and the warning flag aren't listed, since OnEnable sets them from
    // these settings.
    PlayerSkier::Fields(f);
    f("mountCategory", mountCategory);
    f("skierPrefab", skierPrefab);
    f("ignitionLevelOnRelease", ignitionLevelOnRelease);
    f("mounteePrefab", mounteePrefab);
    f("mounteeSprite", mounteeSprite);
    f("detachDelay", detachDelay);
    f("maxJumpsUntilDetach", maxJumpsUntilDetach);
    f("jumpFeedbackVO", jumpFeedbackVO);
    f("detachWarningSound", detachWarningSound);
    f("maxReverseDetachSpeed", maxReverseDetachSpeed);
    f("detachEffectPrefab", detachEffectPrefab);
    f("speedKickOnDetach", speedKickOnDetach);
    f("mounteeAttachments", mounteeAttachments);
}

void PlayerSkierMounted::Validate(engine::FieldErrors& e) const {
    PlayerSkier::Validate(e);
    // Detach returns null without this prefab, which would leave the rider stuck on the mount.
    e.Require(skierPrefab.Get() != nullptr, "skierPrefab", "must name the rider's form after a dismount");
}

void PlayerSkierMounted::OnSoftLanding() {
    if (AnimatedSprite* mount = mounteeSprite.Get()) mount->PlayAnimation("land", false);
}

bool PlayerSkierMounted::PlayAnimation(const std::string& animation, bool forceReset) {
    bool known = PlayerSkier::PlayAnimation(animation, forceReset);
    // The mount is asked on the left of the ||, so it plays even when the rider already knew the
    // animation; with the operands swapped it would be skipped. The answer is true if either of
    // them knew it.
    if (AnimatedSprite* mount = mounteeSprite.Get()) known = mount->PlayAnimation(animation, forceReset) || known;
    return known;
}

// The ride time and the jump allowance start full on each enable, and the warning may sound again.
void PlayerSkierMounted::OnEnable() {
    PlayerSkier::OnEnable();
    m_detachWarningSoundPlayed = false;
    m_detachTimer = detachDelay;
    m_jumpsUntilDetach = maxJumpsUntilDetach;
}

// Each jump spends one of the allowance. Those before the last play a feedback clip. The last one
// starts a countdown that FixedUpdate ends with Detach, unless a landing calls it off first.
void PlayerSkierMounted::OnJump() {
    PlayerSkier::OnJump();
    // Only a jump-limited mount counts: an unlimited one (-1) never tires.
    if (m_jumpsUntilDetach <= 0) return;
    --m_jumpsUntilDetach;
    const int r = m_jumpsUntilDetach;
    if (r > 0) {
        if (!jumpFeedbackVO.empty() && m_voSource.Get()) {
            // The clip follows the share of jumps used: with 4 jumps allowed and 4 clips, the
            // first jump leaves r at 3, so used is 0.25 and clip 1 plays. The cap keeps the index
            // inside the list.
            const float used = 1.f - float(r) / float(maxJumpsUntilDetach);
            const size_t i = std::min(jumpFeedbackVO.size() - 1, size_t(std::max(0.f, used * float(jumpFeedbackVO.size()))));
            m_voSource->PlayOneShotVO(jumpFeedbackVO[i].Get(), true);
        }
        return;
    }
    const auto& warning = detachWarningSound.Get();
    // Without a warning to wait for, the mount lets go at the next step.
    m_detachTimer = std::max(warning ? warning->length() : 0.f, engine::math::kSmallestFloat);
    if (warning && m_voSource.Get()) m_voSource->PlayOneShotVO(warning, true);
    // Set even when there was no clip to play, so that FixedUpdate doesn't start the warning a
    // second time during the countdown.
    m_detachWarningSoundPlayed = true;
    if (OnMountDetach.HasSubscribers()) OnMountDetach(this);
}

void PlayerSkierMounted::FixedUpdate() {
    PlayerSkier::FixedUpdate();
    if (IsDisabling()) return;
    CircleCollider* body = Collider();
    if (!body) return;
    // With a limit of 5, an x velocity of -6 throws the rider off; a negative limit turns the test
    // off. Detach despawns this form, so the step has to end here.
    if (maxReverseDetachSpeed >= 0.f && body->velocity.x < -maxReverseDetachSpeed) {
        Detach(nullptr, false, false);
        return;
    }
    // Touching the ground refills the jumps and cancels a running countdown, so on a jump-limited
    // mount the time can run out only in the air. This must come before the countdown below.
    if (maxJumpsUntilDetach >= 0 && body->OnGround()) {
        m_detachTimer = 0.f;
        m_jumpsUntilDetach = maxJumpsUntilDetach;
    }
    if (m_detachTimer > 0.f) {
        m_detachTimer -= engine::Time::deltaTime();
        if (m_detachTimer <= 0.f) {
            Detach(nullptr, true, true);
            return;
        }
        const auto& warning = detachWarningSound.Get();
        // The warning starts once the time left is no longer than the clip, so both end at about
        // the same moment: a clip of 2 seconds starts with 2 seconds to go.
        if (warning && !m_detachWarningSoundPlayed && m_voSource.Get() && m_detachTimer <= warning->length()) {
            m_voSource->PlayOneShotVO(warning, true);
            m_detachWarningSoundPlayed = true;
        }
    }
}

void PlayerSkierMounted::OnTakeDamage(float) {
    // Copied before Detach despawns this form. The sound then comes from the new rider's voice
    // source.
    const auto sounds = collisionSounds;
    Player* rider = Detach(nullptr, false, false);
    if (rider)
        if (VOSource* vo = rider->voSource()) vo->PlayRandomVO(sounds, true);
    // Sent even when Detach returned null, so listeners must accept a null rider.
    if (OnPlayerTakeDamage.HasSubscribers()) OnPlayerTakeDamage(this, rider);
}

// Swaps this form for a freshly spawned rider. Place, velocity, ignition level and attachments are
// collected before the old form is despawned, then given to the new one. Returns the form now in
// play, which may be another mount, or null if no rider came of it.
Player* PlayerSkierMounted::Detach(PlayerSkierMountTrigger*, bool allowTransferToAttachments, bool transferIgnition) {
    Player* riderPrefab = skierPrefab.Get();
    CircleCollider* body = Collider();
    if (!riderPrefab || !body || IsDisabling()) return nullptr;
    const Vector3 position = transform().position();
    const Quaternion rotation = transform().rotation();
    const Vector3 velocity = body->velocity + transform().right() * speedKickOnDetach;
    FlamePowerup::Level level = ignitionLevelOnRelease;
    // With transfer the rider gets the higher of the two levels, otherwise just the release level.
    if (transferIgnition && IgnitionLevel() > level) level = IgnitionLevel();
    auto carried = PopAttachments();
    DropAllFollowers();
    if (GameObject* effect = detachEffectPrefab.Get()) Pool::Spawn(effect, position, rotation);
    Pool::Despawn(&gameObject());

    GameObject* spawned = Pool::Spawn(&riderPrefab->gameObject(), position, kUpright);
    Player* rider = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (!rider) return nullptr;
    if (CircleCollider* riderBody = rider->Collider()) riderBody->velocity = velocity;
    if (level > FlamePowerup::Level::None) rider->Ignite(level);
    if (GameObject* mountee = mounteePrefab.Get()) Pool::Spawn(mountee, position, rotation);
    if (OnPlayerDismount.HasSubscribers()) OnPlayerDismount(this, rider);
    // A carried attachment may become the next mount. If none takes the rider, it goes on as it
    // is, and the attachments go to whichever form came out.
    Player* result = allowTransferToAttachments ? rider->TryMount(carried, true) : rider;
    if (!result) result = rider;
    result->PushAttachments(carried);
    return result;
}

// Keeps the mountee with the player where it can. Each attachment is first tried on the player,
// then as a follower, and failing both is left here in its detached form. With no attachments
// listed, the mountee itself is put down here. Callers must go on with the returned player, which
// may be the follower.
Player* PlayerSkierMounted::OnMount(Player* player) {
    if (!player) return player;
    if (mounteeAttachments.empty()) {
        if (GameObject* mountee = mounteePrefab.Get())
            Pool::Spawn(mountee, transform().position(), transform().rotation());
        return player;
    }
    for (const auto& a : mounteeAttachments) {
        Attachment* prefab = a.Get();
        if (!prefab || player->TryAttach(*prefab, false)) continue;
        // The first follower ends the loop, so the entries after it aren't tried.
        if (Player* follower = player->TryFollow(*prefab, transform())) return follower;
        if (GameObject* detached = prefab->detachedPrefab.Get())
            Pool::Spawn(detached, transform().position(), transform().rotation());
    }
    return player;
}

// Leaves the effect and the mountee at this spot but spawns no rider, unlike Detach.
void PlayerSkierMounted::OnDespawnAsLeader() {
    if (GameObject* effect = detachEffectPrefab.Get())
        Pool::Spawn(effect, transform().position(), transform().rotation());
    if (GameObject* mountee = mounteePrefab.Get())
        Pool::Spawn(mountee, transform().position(), transform().rotation());
}

// ================================================================ belly-slide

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

// All slide state is set again on each enable, so a form used a second time behaves like a new
// one.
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
    if (!m_initialKickGiven && m_initialKickTimer > 0.f) {
        if (body->OnGround()) {
            // Swapping the normal's parts and negating one gives the slope's direction towards
            // positive x. On flat ground (0, 1) becomes (1, 0), so the kick is straight ahead.
            const Vector3 n = body->GroundContactInfo().normal;
            body->velocity += Vector3(n.y, -n.x, 0.f) * initialTangentKickSpeed;
            m_initialKickGiven = true;
        } else {
            // Time in the air uses up the chance: a rider who doesn't land within
            // initialKickTimeout slides on without a kick.
            m_initialKickTimer -= dt;
        }
    }
    m_taps.Step(dt);
    // A get-up in progress blocks everything below, the ground check included, so it ends on time
    // even if the rider leaves the ground.
    if (m_getUpTimer > 0.f) {
        m_getUpTimer -= dt;
        if (m_getUpTimer <= 0.f) FinishGettingUp();
        return;
    }
    // The tumble and detach times run only on the ground, so a long flight doesn't shorten them.
    if (!body->OnGround()) return;
    const float speed = glm::length(body->velocity);
    if (m_tumbleTimer > 0.f) {
        m_tumbleTimer -= dt;
        // Slowing down ends the tumble early: with a minimum of 10, a speed of 8 ends it in the
        // first step on the ground.
        if (m_tumbleTimer <= 0.f || speed < minTumbleSpeed) m_tumbleTimer = 0.f;
    }
    // A running detach timer takes precedence over speed. Slowing down gets the rider up only when
    // that timer isn't running and minSpeedForDetach isn't negative.
    if (m_detachTimer > 0.f) {
        m_detachTimer -= dt;
        if (m_detachTimer <= 0.f) GetUp();
    } else if (minSpeedForDetach >= 0.f && speed <= minSpeedForDetach) {
        GetUp();
    }
}

void PlayerSkierBellyslide::SetLiftInput(float value) {
    PlayerSkier::SetLiftInput(value);
    // The get-up test stands first, so input during a get-up isn't passed to the tap counter and
    // can't start the get-up again.
    if (m_getUpTimer > 0.f || !m_taps.Counts(value, delayBetweenTaps)) return;
    m_detachTimer -= detachDecayPerTap;
    if (m_detachTimer <= 0.f) GetUp();
}

void PlayerSkierBellyslide::GetUp() {
    PlayAnimation("getup", false);
    m_getUpTimer = getUpDuration;
    // A get-up of no length finishes at once.
    if (m_getUpTimer <= 0.f) FinishGettingUp();
}

// Does nothing when the form is off, on its way out, or lacks a prefab or a body. The next form
// starts slightly above this spot and keeps the current velocity with the kick added.
void PlayerSkierBellyslide::FinishGettingUp() {
    Player* prefab = skierPrefab.Get();
    CircleCollider* body = Collider();
    if (!enabled() || IsDisabling() || !prefab || !body) return;
    const Vector3 look = LookAtPos();
    const Vector3 kick = Kick(detachKickForwardSpeed, detachKickUpSpeed);
    const FlamePowerup::Level level = IgnitionLevel();
    Player* next = ChangeToKickedSkier(*prefab, transform().position() + kWorldUp * 0.1f, kick, body->velocity + kick, level);
    if (!next) return;
    // Listeners are told once the new form exists but before it is settled with the old look
    // point.
    if (OnPlayerGetUp.HasSubscribers()) OnPlayerGetUp(this, next);
    SettleAfterChange(*next, look, false);
}

// Goes straight to the change, whether or not a get-up had begun. Player::Ignite must run first,
// since the level read in FinishGettingUp is handed to the next form.
bool PlayerSkierBellyslide::Ignite(FlamePowerup::Level minIgnitionLevel) {
    Player::Ignite(minIgnitionLevel);
    FinishGettingUp();
    return true;
}

// A rider on its belly can take only triggers marked instantMount, and none while a mount or a
// change is already under way.
bool PlayerSkierBellyslide::CanMount(const PlayerSkierMountTrigger& mountTrigger, bool) const {
    return !IsDisabling() && !m_mounting && mountTrigger.instantMount;
}

// ================================================================ frozen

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

// Refills the ice and sets the cutoff back to 1, which undoes what ShowCracks left on the material
// the last time.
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
    ShowCracks();
    // Ice that starts with no time doesn't break by itself here; it waits for a tap, damage or
    // fire.
    if (m_freezeTimer > 0.f) {
        m_freezeTimer -= dt;
        if (m_freezeTimer <= 0.f) BreakOut();
    }
}

void PlayerSkierFrozen::SetLiftInput(float value) {
    PlayerSkier::SetLiftInput(value);
    if (!m_taps.Counts(value, delayBetweenTaps)) return;
    // Taps and time drain the same timer. At 0.1 a tap, five counted taps a second make 10 seconds
    // of ice last about 6.7.
    m_freezeTimer -= freezeDecayPerTap;
    if (m_freezeTimer <= 0.f) {
        BreakOut();
        return;
    }
    PlayAnimation("tap", true);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayRandomSound(crackSounds);
    if (engine::ParticleEmitter* burst = crackParticles.Get()) burst->Emit();
}

// The kick, place and attachments are taken from this form before the change and given to the next
// one afterwards. The next form's ignition level is breakOutIgnitionLevel, whatever level this one
// had.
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

// Breaks the ice at once, however much time is left, and answers true even if BreakOut refused.
bool PlayerSkierFrozen::Ignite(FlamePowerup::Level minIgnitionLevel) {
    Player::Ignite(minIgnitionLevel);
    BreakOut();
    return true;
}

// ================================================================ sleeping

void PlayerSkierSleeping::Fields(engine::FieldVisitor& f) {
    PlayerSkier::Fields(f);
    f("bedSprite", bedSprite);
    f("delayBeforeWake", delayBeforeWake);
}

void PlayerSkierSleeping::OnEnable() {
    PlayerSkier::OnEnable();
    m_wakeTimer = delayBeforeWake;
}

// The wake animation plays once: after the timer has run out, the first test ends each later step.
// A delay of zero or less means it isn't played at all.
void PlayerSkierSleeping::FixedUpdate() {
    PlayerSkier::FixedUpdate();
    if (IsDisabling() || m_wakeTimer <= 0.f) return;
    m_wakeTimer -= engine::Time::deltaTime();
    if (m_wakeTimer <= 0.f)
        if (AnimatedSprite* bed = bedSprite.Get()) bed->PlayAnimation("wake", false);
}
