// What a socket holds: a rider, a hat, a pickup.
#include "player/Attachment.h"
#include "player/Player.h"

void Attachment::Fields(engine::FieldVisitor& f) {
    f("attachmentGroup", attachmentGroup);
    f("attachmentCategory", attachmentCategory);
    f("detachedPrefab", detachedPrefab);
    f("leaderPrefabs", leaderPrefabs);
    f("sprite", sprite);
    f("autoDetachDelay", autoDetachDelay);
    f("attachSound", attachSound);
    f("igniteSound", igniteSound);
    f("detachSound", detachSound);
    f("detachEffectPrefab", detachEffectPrefab);
}
