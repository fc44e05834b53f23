/*
 * Turns the movement of a Skier component into animations, events, damage and changes of form. The
 * fixed step runs the shared physics step, then a ground or air branch that picks animations, adds
 * pushes and raises take-off, landing and backflip events. OnCollision sorts contacts by angle and
 * speed and passes damaging ones to TakeDamage, which tries shields, then a new form, then plain
 * slowing. Code that changes form gathers what it needs from this rider before calling ChangeForm
 * and hands it to the new one afterwards. The backflip flag in m_state is shared by the step and
 * the contact path.
 */
#include "player/PlayerSkier.h"

#include "core/Pool.h"
#include "core/SoundManager.h"
#include "core/TransformUtils.h"
#include "core/VOSource.h"
#include "player/AttachNode.h"
#include "player/Hazard.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSnowball.h"
#include "world/LineCollider.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

void PlayerSkier::Fields(engine::FieldVisitor& f) {
    Player::Fields(f);
    f("sprite", sprite);
    f("airEffectPrefab", airEffectPrefab);
    f("backflipEffectPrefab", backflipEffectPrefab);
    f("useAttachmentsAsShields", useAttachmentsAsShields);
    f("glideTrailTransitionDuration", glideTrailTransitionDuration);
    f("invulnerabilityGlowPrefab", invulnerabilityGlowPrefab);
    f("invulnerabilityGlowFadeDuration", invulnerabilityGlowFadeDuration);
    f("maxSpeedForPush", maxSpeedForPush);
    f("pushSpeed", pushSpeed);
    f("maxSpeedForAirPush", maxSpeedForAirPush);
    f("airPushSpeed", airPushSpeed);
    f("collisionSkierPrefab", collisionSkierPrefab);
    f("collisionEffectPrefab", collisionEffectPrefab);
    f("takeDamageOnCollision", takeDamageOnCollision);
    f("collisionKickSpeed", collisionKickSpeed);
    f("collisionSkierKickAngle", collisionSkierKickAngle);
    f("hardLandingEffect", hardLandingEffect);
    f("hardLandingAngle", hardLandingAngle);
    f("hardLandingSpeed", hardLandingSpeed);
    f("hardLandingSpeedReduction", hardLandingSpeedReduction);
    f("collisionSounds", collisionSounds);
    f("piledrivePlayerPrefab", piledrivePlayerPrefab);
    f("piledriveSound", piledriveSound);
    f("piledriveAngle", piledriveAngle);
    f("piledriveSpeed", piledriveSpeed);
    f("frozenPlayerPrefab", frozenPlayerPrefab);
    f("snowballPlayerPrefab", snowballPlayerPrefab);
    f("softLandingSpeed", softLandingSpeed);
}

void PlayerSkier::Validate(engine::FieldErrors& e) const {
    Player::Validate(e);
    // FixedUpdate divides the glide trail timer by this duration.
    e.Require(glideTrailTransitionDuration > 0.f, "glideTrailTransitionDuration", "must be above 0");
}

// ---------------------------------------------------------------- lifecycle

void PlayerSkier::Awake() {
    Player::Awake();
    m_skier = GetComponent<Skier>();
    m_airEffect = TransformUtils::Instantiate(airEffectPrefab.Get(), transform());
    m_backflipEffect = TransformUtils::Instantiate(backflipEffectPrefab.Get(), transform());
    m_voSource = GetComponent<VOSource>();
    if (FlamePowerup* flame = m_flamePowerup.Get()) flame->SetSkier(m_skier.Get());
    if (engine::ParticleEmitter* prefab = invulnerabilityGlowPrefab.Get()) {
        m_invulnerabilityGlow = TransformUtils::Instantiate(prefab, transform());
        // The emitter starts silent; FixedUpdate decides on each step whether it emits.
        if (engine::ParticleEmitter* glow = m_invulnerabilityGlow.Get()) glow->emit = false;
    }
}

void PlayerSkier::OnEnable() {
    Player::OnEnable();
    // The fresh state says the rider was on the ground. A form enabled in the air therefore raises
    // a take-off on its first air step, while one enabled on the ground raises no landing.
    m_state = State{};
}

void PlayerSkier::Start() {
    // Keeps a repeated Start from subscribing twice. The flag is set only once a Skier was there
    // to subscribe to.
    if (m_jumpAttached) return;
    if (Skier* s = m_skier.Get()) {
        s->OnJump.Add(this, [this] { OnJump(); });
        m_jumpAttached = true;
    }
}

void PlayerSkier::OnDestroy() {
    if (Skier* s = m_skier.Get()) s->OnJump.Remove(this);
    Player::OnDestroy();
}

// ---------------------------------------------------------------- what the locomotion knows

bool PlayerSkier::IsGliding() const {
    const Skier* s = m_skier.Get();
    return s && s->IsGliding();
}

float PlayerSkier::LiftInput() const {
    const Skier* s = m_skier.Get();
    return s ? s->LiftInput() : 0.f;
}

void PlayerSkier::SetLiftInput(float value) {
    if (Skier* s = m_skier.Get()) s->SetLiftInput(value);
}

void PlayerSkier::OnJump() {
    // The jump animation restarts even if it is already playing. When no sprite knows it, the
    // rider falls back to the glide animation without a forced restart.
    if (!PlayAnimation("jump", true)) PlayAnimation("glide", false);
}

// The rider's followers and what it wears play its animations too.
bool PlayerSkier::PlayAnimation(const std::string& animation, bool forceReset) {
    bool known = false;
    if (AnimatedSprite* s = sprite.Get()) known = s->PlayAnimation(animation, forceReset);
    // The call stands to the left of the || so that it runs even when an earlier sprite already
    // knew the name. With the operands swapped, followers and attachments would stop animating as
    // soon as the rider's own sprite answered true.
    for (const auto& f : m_followers)
        if (const Follower* follower = f.Get())
            if (AnimatedSprite* s = follower->sprite.Get()) known = s->PlayAnimation(animation, forceReset) || known;
    for (const auto& n : attachNodes)
        if (const AttachNode* node = n.Get())
            if (const Attachment* held = node->attachment())
                if (AnimatedSprite* s = held->sprite.Get()) known = s->PlayAnimation(animation, forceReset) || known;
    return known;
}

bool PlayerSkier::CurrentAnimationIs(std::string_view name) const {
    const AnimatedSprite* s = sprite.Get();
    return s && s->CurrentAnimation() == name;
}

// ---------------------------------------------------------------- the physics step

void PlayerSkier::FixedUpdate() {
    PlayerPhysicsStep();
    // Tested after the physics step, so that a form already on its way out plays no animation and
    // raises no event.
    if (IsDisabling()) return;
    CircleCollider* body = m_collider.Get();
    if (!body) return;
    if (body->OnGround())
        GroundStep(*body);
    else
        AirStep(*body);

    const float dt = engine::Time::deltaTime();
    // The timer climbs while gliding and falls otherwise, held between 0 and the duration, so the
    // trail blends instead of switching. With 0.25 seconds, 0.1 seconds of gliding from zero gives
    // a ratio of 0.4.
    if (IsGliding())
        m_state.glideTrailTimer = std::min(glideTrailTransitionDuration, m_state.glideTrailTimer + dt);
    else
        m_state.glideTrailTimer = std::max(0.f, m_state.glideTrailTimer - dt);
    if (FXAirEffect* air = m_airEffect.Get()) air->SetGlidingRatio(m_state.glideTrailTimer / glideTrailTransitionDuration);
    if (FXBackflipEffect* flip = m_backflipEffect.Get())
        if (const Skier* s = m_skier.Get()) flip->SetBackflipRatio(std::clamp(s->AirInputRatio(), 0.f, 1.f));

    // Emission stops while invulnerabilityGlowFadeDuration is still left on the timer, 0.5 seconds
    // by default, so the glow can die out before the protection does. A burning flame also
    // switches it off.
    if (engine::ParticleEmitter* glow = m_invulnerabilityGlow.Get())
        glow->emit = m_invulnerabilityTimer > invulnerabilityGlowFadeDuration && IgnitionLevel() == FlamePowerup::Level::None;
}

void PlayerSkier::AirStep(CircleCollider& body) {
    // A tumble is left to play on. Otherwise turning by input shows the tuck, and a lift input
    // below 1 shows the glide; with the input held and no turning, the current animation stays.
    if (AnimatedSprite* s = sprite.Get(); s && s->CurrentAnimation() != "tumble") {
        const Skier* skier = m_skier.Get();
        if (skier && skier->IsRotatingFromInput())
            PlayAnimation("tuck", false);
        else if (LiftInput() < 1.f)
            PlayAnimation("glide", false);
    }
    // Moving from idle to push also closes this condition, so a sprite that knows the push
    // animation gets one impulse per idle spell, not one per step. The limit here is on total
    // speed in any direction. A push speed of 0 turns the feature off.
    if (airPushSpeed > 0.f && glm::length(body.velocity) < maxSpeedForAirPush && CurrentAnimationIs("idle")) {
        PlayAnimation("push", false);
        body.velocity += transform().right() * airPushSpeed;
    }
    // A backflip: the rider passed the upside-down sector and came round to the last quarter.
    const float z = transform().EulerZ();
    // At 200 degrees the flag is set, between 225 and 270 it is merely kept, and at 275 the flip
    // is counted.
    if (z > 180.f && z < 225.f) {
        m_state.flippedInAir = true;
    } else if (z >= 270.f && z < 360.f && m_state.flippedInAir) {
        // Cleared before the event goes out, so the remaining steps in the last quarter do not
        // count the same flip again.
        m_state.flippedInAir = false;
        if (OnPlayerBackflip.HasSubscribers()) OnPlayerBackflip(this);
    }
    if (m_state.wasOnGround) {
        if (OnPlayerTakeoff.HasSubscribers()) OnPlayerTakeoff(this);
        m_state.wasOnGround = false;
    }
}

void PlayerSkier::GroundStep(CircleCollider& body) {
    if (CurrentAnimationIs("glide") || CurrentAnimationIs("tuck")) PlayAnimation("idle", false);
    // Unlike the air push, this compares speed along the rider's right axis, so one sliding
    // backwards qualifies however fast it goes. The up axis must also point above the horizontal,
    // which keeps an overturned rider from being pushed.
    if (pushSpeed > 0.f && CurrentAnimationIs("idle") && glm::dot(body.velocity, transform().right()) < maxSpeedForPush &&
        glm::dot(transform().up(), kWorldUp) > 0.f) {
        PlayAnimation("push", false);
        body.velocity += transform().right() * pushSpeed;
    }
    if (!m_state.wasOnGround) {
        // A flip still unfinished on the ground is dropped, so it cannot be completed by the next
        // jump.
        m_state.flippedInAir = false;
        if (OnPlayerLand.HasSubscribers()) OnPlayerLand(this);
        m_state.wasOnGround = true;
    }
}

// ---------------------------------------------------------------- contacts and damage

void PlayerSkier::OnCollision(GeometryUtils::ContactInfo contactInfo) {
    if (IsDisabling()) return;
    // The normal speed is negative when the rider moves into the surface; after the sign change, a
    // larger positive value means a harder hit.
    const float speedInto = -contactInfo.normalSpeed;
    // A burning flame does not count here: only the timed invulnerability after a form change.
    if (m_invulnerabilityTimer <= 0.f && glm::dot(contactInfo.normal, kWorldUp) > 0.f) {
        // The angle is 0 when the rider stands square on the surface and 180 when it comes down on
        // its head. With the default limits, 160 degrees at speed 25 off a line is a piledrive,
        // and the same angle at speed 10 is a hard landing. An upright landing at 25 is also hard,
        // unless the flame is at SuperBlue.
        const float a = m::Angle(contactInfo.normal, transform().up());
        const LineCollider* line = contactInfo.collider.Get();
        DamageFlags flags = DamageFlags::None;
        bool damaging = false;
        // Contacts with a line collider cannot piledrive, however steep; they go on to the hard
        // landing test.
        if (!line && a > piledriveAngle && speedInto > piledriveSpeed) {
            flags = DamageFlags::IgnoreInvulnerability | DamageFlags::Piledrive;
            damaging = true;
        } else if (a > hardLandingAngle ||
                   (IgnitionLevel() != FlamePowerup::Level::SuperBlue && speedInto > hardLandingSpeed)) {
            // Leaves the whole contact unhandled, including the soft landing, the backflip count
            // and the base class's response.
            if (line && line->category == "cloud") return;
            // A leader in the chain takes the landing instead of the rider.
            if (TryLoseLeader()) return;
            // Raised before TakeDamage, which may replace this form with another.
            if (OnPlayerHardLanding.HasSubscribers()) OnPlayerHardLanding(this);
            // The timed invulnerability was tested above, so the flag stops TakeDamage from
            // turning the landing away through IsInvulnerable().
            flags = DamageFlags::IgnoreInvulnerability;
            damaging = true;
        }
        if (damaging) {
            if (engine::GameObject* effect = hardLandingEffect.Get())
                Pool::Spawn(effect, transform().position(), StandingAlong(contactInfo.normal));
            TakeDamage(hardLandingSpeedReduction, flags);
            return;
        }
    }
    if (speedInto > softLandingSpeed) OnSoftLanding();
    // A backflip still flagged when the rider touches down counts at the landing.
    if (m_state.flippedInAir) {
        m_state.flippedInAir = false;
        if (OnPlayerBackflip.HasSubscribers()) OnPlayerBackflip(this);
    }
    Player::OnCollision(contactInfo);
}

// The order matters: a lost leader or passenger absorbs the hit completely, a piledrive comes
// before the ordinary collision form, and slowing the rider is the last resort. Each handler that
// returns true ends the chain. A piledrive without a prefab or a collider returns false and
// carries on as an ordinary collision.
void PlayerSkier::TakeDamage(float speedImpact, DamageFlags damageFlags) {
    if (IsDisabling()) return;
    if (IsInvulnerable() && !HasFlag(damageFlags, DamageFlags::IgnoreInvulnerability)) return;
    if (HasFlag(damageFlags, DamageFlags::UseAttachmentsAsShields) && useAttachmentsAsShields) {
        if (TryLoseLeader()) return;
        if (DetachFirstPassenger()) return;
    }
    if (HasFlag(damageFlags, DamageFlags::Piledrive) && HandlePiledriveCollision()) return;
    if (HandleDamageCollision(speedImpact)) return;
    OnTakeDamage(speedImpact);
}

void PlayerSkier::OnTakeDamage(float speedImpact) {
    if (CircleCollider* body = m_collider.Get()) {
        const float s = glm::length(body->velocity);
        // Takes speedImpact off the speed and keeps the direction. At speed 30 an impact of 20
        // scales the velocity by a third, leaving 10; at speed 15 the subtraction is capped and
        // the rider stops. The test against the smallest float avoids dividing by zero at rest.
        if (s > m::kSmallestFloat) body->velocity *= (s - std::min(s, speedImpact)) / s;
    }
    if (VOSource* vo = m_voSource.Get()) vo->PlayRandomVO(collisionSounds, true);
    if (OnPlayerTakeDamage.HasSubscribers()) OnPlayerTakeDamage(this, this);
}

bool PlayerSkier::HandleDamageCollision(float speedImpact) {
    PlayerSkier* prefab = collisionSkierPrefab.Get();
    CircleCollider* body = m_collider.Get();
    if (!prefab || !body) return false;
    const Vector3 v = body->velocity;
    // With speed 20 and a kick of 5, s is 25 and d has length 0.8. An impact of 20 then gives the
    // new body 0.8 * (25 - 20) = 4, turned by collisionSkierKickAngle. With no kick, d has length
    // 1 and the new speed is simply the old one less the impact.
    const float s = glm::length(v) + collisionKickSpeed;
    // The velocity divided by the kicked speed, not normalised.
    const Vector3 d = s > 0.f ? v / s : transform().right();
    const Vector3 position = transform().position();
    const auto carried = PopAttachments();
    const auto sounds = collisionSounds;
    Player* next = ChangeForm(*prefab, position, FacingAlong(d));
    // Returning true without a new form still marks the hit as handled, so TakeDamage does not go
    // on to slow the rider as well.
    if (!next) return true;
    if (CircleCollider* nextBody = next->Collider())
        nextBody->velocity = (m::AngleAxisZ(collisionSkierKickAngle) * d) * std::max(0.f, s - speedImpact);
    next->PushAttachments(carried);
    if (VOSource* vo = next->voSource()) vo->PlayRandomVO(sounds, true);
    if (engine::GameObject* effect = collisionEffectPrefab.Get())
        Pool::Spawn(effect, position, kUpright);
    // The setting silences only the event; the change of form and the loss of speed have already
    // happened.
    if (takeDamageOnCollision && OnPlayerTakeDamage.HasSubscribers()) OnPlayerTakeDamage(this, next);
    return true;
}

bool PlayerSkier::HandlePiledriveCollision() {
    Player* prefab = piledrivePlayerPrefab.Get();
    CircleCollider* body = m_collider.Get();
    if (!prefab || !body) return false;
    Vector3 n = body->GroundContactInfo().normal;
    // A zero normal gives no direction to stand along, so the world's up is used.
    if (glm::dot(n, n) <= 0.f) n = kWorldUp;
    // Attachments are let go here, whereas an ordinary collision passes them on to the next form.
    DetachAll();
    const auto sound = piledriveSound.Get();
    Player* next = ChangeForm(*prefab, transform().position(), StandingAlong(n));
    if (!next) return true;
    if (SoundManager* sm = SoundManager::Instance(); sound && sm && sm->SFXEnabled())
        if (auto* source = next->GetComponent<engine::AudioSource>()) {
            source->loop = false;
            source->PlayOneShot(sound);
        }
    if (OnPlayerTakeDamage.HasSubscribers()) OnPlayerTakeDamage(this, next);
    return true;
}

bool PlayerSkier::OnFreeze() {
    Player* prefab = frozenPlayerPrefab.Get();
    if (IsInvulnerable() || !prefab) {
        // Listeners hear of a refused freeze both when the rider is invulnerable and when there is
        // no frozen form to change to.
        if (OnPlayerIgnoreFreeze.HasSubscribers()) OnPlayerIgnoreFreeze(this);
        return false;
    }
    const float r = Collider() ? Collider()->radius : 0.f;
    const Vector3 at = LiftedPosition(*prefab, transform().position(), GroundNormalOrUp(), r);
    // Position and velocity are worked out before the change, and the new form gets the velocity
    // in full: freezing by itself costs no speed.
    const Vector3 v = Collider() ? Collider()->velocity : Vector3(0.f);
    const auto carried = PopAttachments();
    Player* next = ChangeForm(*prefab, at, transform().rotation());
    if (!next) return true;
    if (CircleCollider* body = next->Collider()) body->velocity = v;
    next->PushAttachments(carried);
    if (OnPlayerTakeDamage.HasSubscribers()) OnPlayerTakeDamage(this, next);
    // The cast yields null when the prefab is some other kind of player, so listeners have to
    // allow for a null second argument.
    if (OnPlayerFreeze.HasSubscribers()) OnPlayerFreeze(this, dynamic_cast<PlayerSkierFrozen*>(next));
    return true;
}

bool PlayerSkier::OnSnowball(Hazard& snowballTrigger) {
    Player* prefab = snowballPlayerPrefab.Get();
    if (IsInvulnerable() || !prefab) return false;
    // Held as a reference and looked up again after the change of form, so the hit is skipped if
    // the hazard no longer resolves by then.
    engine::Ref<Hazard> trigger(&snowballTrigger);
    const float r = Collider() ? Collider()->radius : 0.f;
    const Vector3 at = LiftedPosition(*prefab, transform().position(), GroundNormalOrUp(), r);
    const Vector3 v = Collider() ? Collider()->velocity : Vector3(0.f);
    // What the rider carried is dropped: the ball rolls it up into the snow.
    DetachAll();
    Player* next = ChangeForm(*prefab, at, transform().rotation());
    if (!next) return true;
    if (CircleCollider* body = next->Collider()) body->velocity = v;
    // The hazard is told about the new form, not the one that touched it.
    if (Hazard* h = trigger.Get()) h->OnHitByPlayer(*next);
    if (OnPlayerTakeDamage.HasSubscribers()) OnPlayerTakeDamage(this, next);
    if (OnPlayerSnowball.HasSubscribers()) OnPlayerSnowball(this, dynamic_cast<PlayerSnowball*>(next));
    return true;
}

Vector3 PlayerSkier::Kick(float forward, float up) const {
    return transform().right() * forward + transform().up() * up;
}

Player* PlayerSkier::ChangeToKickedSkier(Player& prefab, const Vector3& position, const Vector3& kick,
                                         const Vector3& velocity, FlamePowerup::Level level) {
    // The kick decides only which way the new skier faces; its speed comes from velocity. A zero
    // kick falls back to the right axis, as it cannot be normalised.
    const Vector3 k = glm::dot(kick, kick) > 0.f ? glm::normalize(kick) : transform().right();
    Player* next = ChangeForm(prefab, position, FacingAlong(k));
    // Callers get null when the form did not change, and must test for it before using the result.
    if (!next) return nullptr;
    if (CircleCollider* body = next->Collider()) body->velocity = velocity;
    next->SetLiftInput(1.f);
    if (level > FlamePowerup::Level::None) next->Ignite(level);
    return next;
}
