#pragma once
// Something that rides along with the player in one of its sockets: a hat, a small animal in the
// arms, a passenger on a mount. Copied from its template onto a socket; knocked off or dropped, it
// leaves its detached template in the world to be picked up again.
#include "world/AnimatedSprite.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <vector>

class Player;

// Each value is the number of a bit of the mask; a larger value ranks higher.
enum class AttachmentGroup : int32_t {
    HeadGear = 0,
    Small = 8,
    Hand = 12,
    Medium = 16,
    Large = 20,
    Panda2 = 22,
    Flying = 24,
    Vehicle = 28,
};
ENGINE_ENUM(AttachmentGroup, HeadGear, Small, Hand, Medium, Large, Panda2, Flying, Vehicle)

enum class AttachmentGroupMask : int32_t {
    None = 0,
    HeadGear = 1,
    Small = 256,
    Hand = 4096,
    Medium = 65536,
    Large = 1048576,
    Panda2 = 4194304,
    Flying = 16777216,
    Vehicle = 268435456,
    SmallMedium = 65792,
    SmallMediumLarge = 1114368,
};
ENGINE_FLAGS(AttachmentGroupMask, None, HeadGear, Small, Hand, Medium, Large, Panda2, Flying, Vehicle, SmallMedium,
             SmallMediumLarge)

class Attachment : public engine::Behaviour {
public:
    AttachmentGroup attachmentGroup = AttachmentGroup::HeadGear;
    std::string attachmentCategory;  // "hat" attaches silently; "skier" is never knocked off
    engine::Ref<engine::GameObject> detachedPrefab;
    std::vector<engine::Ref<Player>> leaderPrefabs;
    engine::Ref<AnimatedSprite> sprite;  // plays the rider's animations too
    float autoDetachDelay = -1.f;
    engine::AudioClipRef attachSound;
    engine::AudioClipRef igniteSound;
    engine::AudioClipRef detachSound;
    engine::Ref<engine::GameObject> detachEffectPrefab;

    void Fields(engine::FieldVisitor& f) override;
};
