#pragma once
// An animal or vehicle in the world that the player can mount by coming near it. The player's form
// decides whether it may (category, invulnerability, the trigger's own delay); mounting changes the
// form to the trigger's mounted form and takes the trigger out of the world.
#include "player/Attachment.h"
#include "player/PlayerTrigger.h"

#include "world/CircleCollider.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

class AvalancheDestroyable;

class PlayerSkierMountTrigger : public PlayerTrigger {
public:
    engine::Ref<Player> prefab_Dragon;
    engine::Ref<AvalancheDestroyable> destroyableOwner;
    std::string mountCategory = "unknown";
    engine::Ref<Player> prefab;
    float initialMountDelay = 1.f;
    engine::Vector3 spawnDirectionOverride{0.f};
    engine::Vector3 velocityOverride{0.f};
    bool usePlayerPosition = true;
    bool usePlayerRotation = true;
    bool startIgnited = false;
    bool disableOnMount = false;
    bool instantMount = false;
    bool disableOnPass = false;
    engine::Ref<engine::GameObject> passEffect;
    std::vector<engine::Ref<Attachment>> randomAttachments;
    int numInitialRandomAttachments = 1;
    std::vector<engine::AudioClipRef> mountSounds;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    CircleCollider* Collider() const { return m_collider.Get(); }
    bool IsMountable(const Player& current) const;
    Player* Mount(Player& current, bool sendEvents);
    Player* MountChristmas2033(Player& current, bool sendEvents, const engine::Quaternion& rotation);
    void OnPlayerTrigger(Player& player) override;


protected:
    void OnEnable() override;
    void Start() override;

private:
    engine::Ref<CircleCollider> m_collider;
    float m_startTime = 0.f;
};
