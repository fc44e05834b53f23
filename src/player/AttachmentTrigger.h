#pragma once
// A pickup in the world: the player wears what it gives, or follows the leader it offers.
#include "player/Attachment.h"
#include "player/PlayerTrigger.h"

class AttachmentTrigger : public PlayerTrigger {
public:
    engine::Ref<Attachment> prefab;

    void Fields(engine::FieldVisitor& f) override;
    void OnPlayerTrigger(Player& player) override;
};
