// The mountable animals and vehicles of the world: touching one turns the skier into its rider.
#include "player/PlayerSkierMountTrigger.h"
#include "player/AttachNode.h"
#include "player/Avalanche.h"
#include "player/Follower.h"
#include "player/Player.h"

#include "core/FollowCamera.h"
#include "core/ManagerLinks.h"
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

void PlayerSkierMountTrigger::Fields(engine::FieldVisitor& f) {
    PlayerTrigger::Fields(f);
    f("prefab_Dragon", prefab_Dragon);
    f("destroyableOwner", destroyableOwner);
    f("mountCategory", mountCategory);
    f("prefab", prefab);
    f("initialMountDelay", initialMountDelay);
    f("spawnDirectionOverride", spawnDirectionOverride);
    f("velocityOverride", velocityOverride);
    f("usePlayerPosition", usePlayerPosition);
    f("usePlayerRotation", usePlayerRotation);
    f("startIgnited", startIgnited);
    f("disableOnMount", disableOnMount);
    f("instantMount", instantMount);
    f("disableOnPass", disableOnPass);
    f("passEffect", passEffect);
    f("randomAttachments", randomAttachments);
    f("numInitialRandomAttachments", numInitialRandomAttachments);
    f("mountSounds", mountSounds);
}

void PlayerSkierMountTrigger::Validate(engine::FieldErrors& e) const {
    PlayerTrigger::Validate(e);
    // Needed even when prefab_Dragon is set, because this is the form used while the dragon item
    // isn't equipped.
    e.Require(prefab.Get() != nullptr, "prefab", "must name the mounted form");
}

void PlayerSkierMountTrigger::Start() { m_collider = GetComponent<CircleCollider>(); }

void PlayerSkierMountTrigger::OnEnable() {
    PlayerTrigger::OnEnable();
    // The mount delay counts from each enable, so a trigger that is switched on again can't be
    // mounted at once.
    m_startTime = float(engine::Time::time());
}

bool PlayerSkierMountTrigger::IsMountable(const Player&) const {
    return enabled() && float(engine::Time::time()) - m_startTime >= initialMountDelay;
}

Player* PlayerSkierMountTrigger::Mount(Player& current, bool sendEvents) {
    Quaternion rotation;
    // A non-zero override wins over both rotations. The cross product turns it a quarter turn to
    // get the up vector: (1, 0, 0) gives (0, 1, 0). It needs an x or y part, since a vector along
    // z would give zero.
    if (glm::dot(spawnDirectionOverride, spawnDirectionOverride) > 0.f)
        rotation = m::LookRotation(Vector3(0.f, 0.f, 1.f),
                                   glm::normalize(glm::cross(spawnDirectionOverride, Vector3(0.f, 0.f, -1.f))));
    else
        rotation = usePlayerRotation ? current.transform().rotation() : transform().rotation();
    return MountChristmas2033(current, sendEvents, rotation);
}

Player* PlayerSkierMountTrigger::MountChristmas2033(Player& current, bool sendEvents, const Quaternion& rotation) {
    Player* form = prefab.Get();
    if (prefab_Dragon.Get() && ManagerLinks::Get().items.dragonSnowmobileEquipped()) form = prefab_Dragon.Get();
    if (!form) return nullptr;
    // Mounting can run code that destroys this trigger. The reference shows whether it is still
    // there before its members are used again.
    engine::Ref<PlayerSkierMountTrigger> self(this);
    const Vector3 position = usePlayerPosition ? current.transform().position() : transform().position();
    Player* result = current.Mount(*form, position, rotation, startIgnited, velocityOverride, m_collider.Get(),
                                   usePlayerPosition, sendEvents);
    // The old form leaves play here unless the mount has already switched it off.
    if (current.gameObject().activeSelf()) Pool::Despawn(&current.gameObject());
    if (!self.Get()) return result;
    // The trigger is used up in one of three ways: switched off in place, destroyed through its
    // owner, or returned to the pool. This happens before the result is checked, so a mount that
    // gave no form uses it up too.
    if (disableOnMount)
        gameObject().SetActive(false);
    else if (AvalancheDestroyable* owner = destroyableOwner.Get())
        owner->Destroy();
    else
        Pool::Despawn(&gameObject());
    if (!result) return nullptr;
    if (VOSource* vo = result->voSource()) vo->PlayRandomVO(mountSounds, false);
    // Each draw is independent, so the same attachment can come up twice, and an empty entry uses
    // up its draw. The list must not be empty, or there would be nothing to index.
    if (!randomAttachments.empty())
        for (int i = 0; i < numInitialRandomAttachments; ++i)
            if (Attachment* extra =
                    randomAttachments[size_t(engine::Random::Range(0, int(randomAttachments.size())))].Get())
                result->TryAttach(*extra, true);
    return result;
}

// A player who can't mount passes by: the effect plays, and disableOnPass keeps it from playing
// again on the next touch.
void PlayerSkierMountTrigger::OnPlayerTrigger(Player& player) {
    if (player.TryMount(*this, true)) return;
    if (GameObject* effect = passEffect.Get()) Pool::Spawn(effect, transform().position(), transform().rotation());
    if (disableOnPass) gameObject().SetActive(false);
}
