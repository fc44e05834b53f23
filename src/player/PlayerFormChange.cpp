// Changes of form: mounting, following a leader, losing it again, and the chain of followers.
#include "player/AttachNode.h"

#include "core/ManagerLinks.h"
#include "player/Avalanche.h"
#include "player/Follower.h"
#include "player/Player.h"
#include "player/PlayerSkierMountTrigger.h"

#include "core/FollowCamera.h"
#include "core/Pool.h"
#include "core/VOSource.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
namespace m = engine::math;

namespace {
// Reads the radius from the prefab's own CircleCollider component, because the new form has not
// been spawned yet. A prefab without one counts as radius 0.
float TemplateRadius(const Player& prefab) {
    const CircleCollider* body = prefab.GetComponent<CircleCollider>();
    return body ? body->radius : 0.f;
}
}  // namespace

// Turns the local right axis towards the direction: (1, 0) gives 0 degrees and (0, 1) gives 90.
// The length of the vector does not matter.
Quaternion FacingAlong(const Vector3& direction) {
    return m::AngleAxisZ(std::atan2(direction.y, direction.x) * m::kRad2Deg);
}

// The 90 degrees are taken off because here the local up axis has to follow the vector: up (0, 1)
// gives 0 degrees, and (1, 0) gives -90.
Quaternion StandingAlong(const Vector3& up) { return m::AngleAxisZ(std::atan2(up.y, up.x) * m::kRad2Deg - 90.f); }

// ---------------------------------------------------------------- shared steps of every change

Vector3 Player::GroundNormalOrUp() const {
    // A missing body, a body in the air and a contact whose normal has zero length all end in
    // world up, so callers get a usable direction in each case.
    const CircleCollider* body = Collider();
    if (body && body->OnGround()) {
        const Vector3 n = body->GroundContactInfo().normal;
        if (glm::dot(n, n) > 0.f) return n;
    }
    return kWorldUp;
}

// Moves the centre along the normal by the difference in radius, so the new circle touches the
// ground where the old one did. Going from radius 0.5 to 0.8 moves it out by 0.3, and a smaller
// form moves in.
Vector3 Player::LiftedPosition(const Player& prefab, const Vector3& position, const Vector3& normal,
                               float oldRadius) const {
    return position + normal * (TemplateRadius(prefab) - oldRadius);
}

// lookBefore must be taken while the old form is still in place. The optional physics step runs
// before the new look position is read, so the camera offset covers any movement from that step
// too.
void Player::SettleAfterChange(Player& result, const Vector3& lookBefore, bool physicsStep) {
    if (physicsStep)
        if (CircleCollider* body = result.Collider()) body->PhysicsStep();
    if (FollowCamera* camera = FollowCamera::Instance()) camera->AddPlayerChangeOffset(result.LookAtPos() - lookBefore);
}

// Carries nothing over: velocity, ignition and attachments have to be read by the caller
// beforehand, because the old form is despawned before the new one is spawned.
Player* Player::ChangeForm(Player& prefab, const Vector3& position, const Quaternion& rotation) {
    Pool::Despawn(&gameObject());
    GameObject* spawned = Pool::Spawn(&prefab.gameObject(), position, rotation);
    return spawned ? spawned->GetComponent<Player>() : nullptr;
}

// ---------------------------------------------------------------- mounting

Player* Player::Mount(Player& skierPrefab, Vector3 position, const Quaternion& rotation, bool startIgnited,
                      const Vector3& velocityOverride, CircleCollider* sourceCollider, bool usePlayerPosition,
                      bool sendEvents) {
    // Everything needed from the old form, from the camera's look position to the attachments, is
    // collected before it is despawned below.
    const Vector3 look = LookAtPos();
    const CircleCollider* body = Collider();
    const Vector3 v = body ? body->velocity : Vector3(0.f);
    const float r = body ? body->radius : 0.f;
    // World up remains the choice when a source collider is given but is off the ground or has a
    // zero normal. With no source collider and no use of the player's position, the player's own
    // up axis is taken.
    Vector3 n = kWorldUp;
    if (usePlayerPosition)
        n = GroundNormalOrUp();
    else if (!sourceCollider)
        n = transform().up();
    else if (sourceCollider->OnGround() && glm::dot(sourceCollider->GroundContactInfo().normal, sourceCollider->GroundContactInfo().normal) > 0.f)
        n = sourceCollider->GroundContactInfo().normal;
    FlamePowerup::Level level = IgnitionLevel();
    const auto carried = PopAttachments();
    // The chain goes with the old form: a mount does not carry it over.
    Pool::Despawn(&gameObject());
    // The old radius comes from whichever body the position refers to. With neither of the two,
    // the position is used exactly as passed in.
    if (usePlayerPosition)
        position = LiftedPosition(skierPrefab, position, n, r);
    else if (sourceCollider)
        position = LiftedPosition(skierPrefab, position, n, sourceCollider->radius);

    GameObject* spawned = Pool::Spawn(&skierPrefab.gameObject(), position, rotation);
    Player* next = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (!next) return nullptr;
    // The override is given in the mount's local axes and turned by its rotation: (5, 0) at 90
    // degrees becomes (0, 5). A zero override means the old velocity is kept.
    if (CircleCollider* nextBody = next->Collider())
        nextBody->velocity = glm::dot(velocityOverride, velocityOverride) > 0.f ? rotation * velocityOverride : v;
    // startIgnited only lights a rider who is not burning. A level that is already set goes over
    // unchanged.
    if (level == FlamePowerup::Level::None && startIgnited) level = FlamePowerup::Level::Yellow;
    if (level > FlamePowerup::Level::None) next->Ignite(level);
    next->PushAttachments(carried);
    // OnMount may hand back a different player, and from here on that one is used for the event,
    // the camera and the return value. Null means the spawned form stays.
    Player* result = OnMount(next);
    if (!result) result = next;
    if (sendEvents && OnPlayerMount.HasSubscribers()) OnPlayerMount(this, result);
    SettleAfterChange(*result, look);
    return result;
}

bool Player::CanMount(const PlayerSkierMountTrigger& mountTrigger, bool forceInstantRemount) const {
    if (m_isDisabling || m_mounting) return false;
    // Any one of three things lifts the invulnerability wait: the caller's force flag, the
    // trigger's instantMount or this form's allowInstantRemount. The category check below still
    // applies, and an empty list allows no mount.
    if (m_invulnerabilityTimer > 0.f && !forceInstantRemount && !mountTrigger.instantMount && !allowInstantRemount)
        return false;
    if (!mountTrigger.IsMountable(*this)) return false;
    return std::find(allowedMountCategories.begin(), allowedMountCategories.end(), mountTrigger.mountCategory) !=
           allowedMountCategories.end();
}

Player* Player::TryMount(PlayerSkierMountTrigger& mountTrigger, bool sendEvents) {
    if (!CanMount(mountTrigger, false)) return nullptr;
    // Set before the trigger runs, so that a second mount, an attach or a follow started from
    // within it is refused.
    m_mounting = true;
    return mountTrigger.Mount(*this, sendEvents);
}

// Takes the first attachment whose detached prefab is a mount this form may use, ignoring the
// invulnerability wait. The result is never null: when nothing was mounted it is this same player.
Player* Player::TryMount(std::vector<Ref<Attachment>>& attachments, bool sendEvents) {
    for (size_t i = 0; i < attachments.size(); ++i) {
        const Attachment* a = attachments[i].Get();
        GameObject* detached = a ? a->detachedPrefab.Get() : nullptr;
        const PlayerSkierMountTrigger* carried = detached ? detached->GetComponent<PlayerSkierMountTrigger>() : nullptr;
        if (!carried || !CanMount(*carried, true)) continue;
        m_mounting = true;
        // The mounted animal leaves the caller's list, otherwise a later PushAttachments would
        // bring it back a second time.
        attachments.erase(attachments.begin() + std::ptrdiff_t(i));
        GameObject* spawned = Pool::Spawn(detached, transform().position(), transform().rotation());
        PlayerSkierMountTrigger* trigger = spawned ? spawned->GetComponent<PlayerSkierMountTrigger>() : nullptr;
        if (!trigger) {
            // No mount took place, so the flag is cleared again. Left set, it would make this
            // player refuse later attaches and mounts.
            m_mounting = false;
            return this;
        }
        Player* result = trigger->Mount(*this, sendEvents);
        return result ? result : this;
    }
    return this;
}

// ---------------------------------------------------------------- following

Player* Player::TryFollow(Attachment& attachment, engine::Transform& sourceTransform) {
    if (m_mounting || m_attachTimer > 0.f) return nullptr;
    for (const auto& leader : attachment.leaderPrefabs)
        if (Player* result = TryFollow(leader.Get(), sourceTransform)) return result;
    return nullptr;
}

// The player becomes a follower where it stood, and control passes to a new leader spawned at the
// source transform. The leader must be in allowedLeaders, compared as the same prefab object.
Player* Player::TryFollow(Player* leaderPrefab, engine::Transform& sourceTransform) {
    Follower* followerTemplate = followerPrefab.Get();
    if (!followerTemplate || !leaderPrefab) return nullptr;
    if (std::none_of(allowedLeaders.begin(), allowedLeaders.end(), [&](const Ref<Player>& p) { return p.Get() == leaderPrefab; }))
        return nullptr;
    const Vector3 look = LookAtPos();
    const Vector3 v = Collider() ? Collider()->velocity : Vector3(0.f);
    const FlamePowerup::Level level = IgnitionLevel();
    // Attachments have to be popped before the followers, because PopAttachments reaches the
    // followers' sockets through m_followers.
    const auto carried = PopAttachments();
    const auto chain = PopFollowers();
    const Vector3 at = transform().position();
    const Quaternion facing = transform().rotation();
    const Vector3 sourcePos = sourceTransform.position();
    const Quaternion sourceRot = sourceTransform.rotation();
    Pool::Despawn(&gameObject());

    GameObject* spawned = Pool::Spawn(&leaderPrefab->gameObject(), sourcePos, sourceRot);
    Player* next = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (!next) return nullptr;
    // The old form joins as a follower before the attachments and the older chain are pushed, so
    // its sockets can take attachments that the leader has no room for.
    if (Follower* me = Pool::Spawn(followerTemplate, at, facing)) next->AddFollower(*me);
    if (CircleCollider* body = next->Collider()) body->velocity = v;
    if (level > FlamePowerup::Level::None) next->Ignite(level);
    // The path this form walked becomes the start of the leader's.
    if (next->PositionHistoryCapacity() > 0)
        for (int back = m_positionHistoryCount - 1; back >= 0; --back) next->AddPositionToHistory(PositionHistoryAt(back));
    // Cleared only after the loop has copied it. That loop runs after the despawn, so despawning
    // must leave the history readable.
    m_positionHistoryCount = 0;
    next->PushAttachments(carried);
    next->PushFollowers(chain);
    SettleAfterChange(*next, look);
    if (OnPlayerFollow.HasSubscribers()) OnPlayerFollow(next);
    return next;
}

// The front follower turns back into the player at its own place, in the form named by its
// leaderPrefab. Velocity, attachments and the rest of the chain go along, but ignition does not.
Player* Player::TryLoseLeader() {
    if (m_followers.empty()) return nullptr;
    Follower* first = m_followers.front().Get();
    Player* leaderPrefab = first ? first->leaderPrefab.Get() : nullptr;
    if (!leaderPrefab) return nullptr;
    const Vector3 look = LookAtPos();
    const Vector3 v = Collider() ? Collider()->velocity : Vector3(0.f);
    const auto carried = PopAttachments();
    auto chain = PopFollowers();
    // The chain has at least one entry, checked at the top. The front one is removed because it
    // becomes the player instead of following.
    chain.erase(chain.begin());
    const float delay = reattachDelay;
    Pool::Despawn(&gameObject());
    OnDespawnAsLeader();

    const Vector3 at = first->transform().position();
    const Quaternion facing = first->transform().rotation();
    Pool::Despawn(first);
    GameObject* spawned = Pool::Spawn(&leaderPrefab->gameObject(), at, facing);
    Player* next = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (!next) return nullptr;
    if (CircleCollider* body = next->Collider()) body->velocity = v;
    next->PushAttachments(carried);
    next->PushFollowers(chain);
    // The timers are set after PushAttachments. A running m_attachTimer would make TryAttach
    // refuse each attachment, and they would end up as loose objects.
    next->m_attachTimer = delay;
    next->m_invulnerabilityTimer = delay;
    SettleAfterChange(*next, look);
    return next;
}

std::vector<Ref<Follower>> Player::PopFollowers() {
    std::vector<Ref<Follower>> chain;
    // The swap leaves m_followers empty, so the despawn of the old form that comes next finds no
    // chain to act on.
    chain.swap(m_followers);
    return chain;
}

void Player::PushFollowers(const std::vector<Ref<Follower>>& followers) {
    for (const auto& f : followers)
        if (f.Get()) m_followers.push_back(f);
}

void Player::DropAllFollowers() {
    while (!m_followers.empty()) {
        // A copy of the reference is needed, since erasing the front element would invalidate a
        // reference into the vector. Each follower is off the list before anything is spawned or
        // despawned for it.
        Ref<Follower> first = m_followers.front();
        m_followers.erase(m_followers.begin());
        Follower* follower = first.Get();
        if (!follower) continue;
        if (GameObject* detached = follower->detachedPrefab.Get())
            Pool::Spawn(detached, follower->transform().position(), follower->transform().rotation());
        Pool::Despawn(follower);
    }
}
