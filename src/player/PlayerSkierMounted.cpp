// The skier riding an animal or vehicle: jumps wear the ride out until the rider is thrown off.
#include "player/PlayerSkierMounted.h"
#include "player/PlayerSkierMountTrigger.h"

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

// Lists the settings only. What changes during a ride is set up from them in OnEnable.
void PlayerSkierMounted::Fields(engine::FieldVisitor& f) {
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
    e.Require(skierPrefab.Get() != nullptr, "skierPrefab", "must name the rider's form after a dismount");
}

void PlayerSkierMounted::OnSoftLanding() {
    if (AnimatedSprite* mount = mounteeSprite.Get()) mount->PlayAnimation("land", false);
}

bool PlayerSkierMounted::PlayAnimation(const std::string& animation, bool forceReset) {
    bool known = PlayerSkier::PlayAnimation(animation, forceReset);
    // Putting the mount's call before known makes sure both sprites get the animation, whatever
    // the first one answered.
    if (AnimatedSprite* mount = mounteeSprite.Get()) known = mount->PlayAnimation(animation, forceReset) || known;
    return known;
}

void PlayerSkierMounted::OnEnable() {
    PlayerSkier::OnEnable();
    m_detachWarningSoundPlayed = false;
    m_detachTimer = detachDelay;
    m_jumpsUntilDetach = maxJumpsUntilDetach;
}

// Counts down only from a positive allowance. With 3 jumps, the first two give feedback and the
// third starts the countdown to being thrown off.
void PlayerSkierMounted::OnJump() {
    PlayerSkier::OnJump();
    // Only a jump-limited mount counts: an unlimited one (-1) never tires.
    if (m_jumpsUntilDetach <= 0) return;
    --m_jumpsUntilDetach;
    const int r = m_jumpsUntilDetach;
    if (r > 0) {
        if (!jumpFeedbackVO.empty() && m_voSource.Get()) {
            // The share used picks the clip, so later jumps sound further down the list: with 4
            // jumps and 8 clips, the second jump gives 0.5 and clip 4.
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
    m_detachWarningSoundPlayed = true;
    // Sent when the countdown starts, not when the rider comes off, and a landing can still cancel
    // it.
    if (OnMountDetach.HasSubscribers()) OnMountDetach(this);
}

void PlayerSkierMounted::FixedUpdate() {
    PlayerSkier::FixedUpdate();
    if (IsDisabling()) return;
    CircleCollider* body = Collider();
    if (!body) return;
    // Rolling back too fast throws the rider off without passing on the mount's fire or trying a
    // carried attachment as the next mount.
    if (maxReverseDetachSpeed >= 0.f && body->velocity.x < -maxReverseDetachSpeed) {
        Detach(nullptr, false, false);
        return;
    }
    // Landing in time saves the ride: the countdown goes back to zero, which means not running,
    // and the jumps are full again. Mounts with a negative jump limit skip this, so their
    // detachDelay also runs on the ground.
    if (maxJumpsUntilDetach >= 0 && body->OnGround()) {
        m_detachTimer = 0.f;
        m_jumpsUntilDetach = maxJumpsUntilDetach;
    }
    if (m_detachTimer > 0.f) {
        m_detachTimer -= engine::Time::deltaTime();
        if (m_detachTimer <= 0.f) {
            // A ride that runs its time keeps its fire and may move on to a carried attachment.
            // This form is despawned after the call, hence the return.
            Detach(nullptr, true, true);
            return;
        }
        const auto& warning = detachWarningSound.Get();
        // The flag keeps the clip from starting again in each of the remaining steps.
        if (warning && !m_detachWarningSoundPlayed && m_voSource.Get() && m_detachTimer <= warning->length()) {
            m_voSource->PlayOneShotVO(warning, true);
            m_detachWarningSoundPlayed = true;
        }
    }
}

void PlayerSkierMounted::OnTakeDamage(float) {
    // A copy is needed because Detach takes this form out of play before the sounds are used.
    const auto sounds = collisionSounds;
    Player* rider = Detach(nullptr, false, false);
    if (rider)
        if (VOSource* vo = rider->voSource()) vo->PlayRandomVO(sounds, true);
    if (OnPlayerTakeDamage.HasSubscribers()) OnPlayerTakeDamage(this, rider);
}

// The order matters: read the old form, pop its attachments and drop its followers, despawn it,
// then spawn the rider. The IsDisabling test turns away a second call on a form that is already
// going.
Player* PlayerSkierMounted::Detach(PlayerSkierMountTrigger*, bool allowTransferToAttachments, bool transferIgnition) {
    Player* riderPrefab = skierPrefab.Get();
    CircleCollider* body = Collider();
    if (!riderPrefab || !body || IsDisabling()) return nullptr;
    const Vector3 position = transform().position();
    const Quaternion rotation = transform().rotation();
    // The kick acts along the mount's own right axis, so on a slope it follows the mount's tilt
    // and not the horizontal.
    const Vector3 velocity = body->velocity + transform().right() * speedKickOnDetach;
    FlamePowerup::Level level = ignitionLevelOnRelease;
    if (transferIgnition && IgnitionLevel() > level) level = IgnitionLevel();
    auto carried = PopAttachments();
    DropAllFollowers();
    if (GameObject* effect = detachEffectPrefab.Get()) Pool::Spawn(effect, position, rotation);
    Pool::Despawn(&gameObject());

    GameObject* spawned = Pool::Spawn(&riderPrefab->gameObject(), position, kUpright);
    Player* rider = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (!rider) return nullptr;
    if (CircleCollider* riderBody = rider->Collider()) riderBody->velocity = velocity;
    // Lit before any new mount is tried, so the rider already burns when TryMount runs.
    if (level > FlamePowerup::Level::None) rider->Ignite(level);
    if (GameObject* mountee = mounteePrefab.Get()) Pool::Spawn(mountee, position, rotation);
    if (OnPlayerDismount.HasSubscribers()) OnPlayerDismount(this, rider);
    Player* result = allowTransferToAttachments ? rider->TryMount(carried, true) : rider;
    // TryMount may give null, and the rider then stays the result, so the attachments below still
    // have an owner.
    if (!result) result = rider;
    result->PushAttachments(carried);
    return result;
}

// Returns the player to go on with: the one passed in, or the first follower gained. A null player
// comes straight back and nothing is spawned.
Player* PlayerSkierMounted::OnMount(Player* player) {
    if (!player) return player;
    if (mounteeAttachments.empty()) {
        if (GameObject* mountee = mounteePrefab.Get())
            Pool::Spawn(mountee, transform().position(), transform().rotation());
        return player;
    }
    for (const auto& a : mounteeAttachments) {
        Attachment* prefab = a.Get();
        // An attachment the player takes needs nothing more; the fallbacks below are for those it
        // turned down.
        if (!prefab || player->TryAttach(*prefab, false)) continue;
        if (Player* follower = player->TryFollow(*prefab, transform())) return follower;
        if (GameObject* detached = prefab->detachedPrefab.Get())
            Pool::Spawn(detached, transform().position(), transform().rotation());
    }
    return player;
}

// Here the mount is left behind without its rider, so no velocity, fire or attachments are passed
// on as they are in Detach.
void PlayerSkierMounted::OnDespawnAsLeader() {
    if (GameObject* effect = detachEffectPrefab.Get())
        Pool::Spawn(effect, transform().position(), transform().rotation());
    if (GameObject* mountee = mounteePrefab.Get())
        Pool::Spawn(mountee, transform().position(), transform().rotation());
}
