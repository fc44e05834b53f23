// A pickup that gives the player its attachment, or a follower, when touched.
#include "player/AttachmentTrigger.h"
#include "player/Player.h"

#include "core/Pool.h"

void AttachmentTrigger::Fields(engine::FieldVisitor& f) {
    PlayerTrigger::Fields(f);
    f("prefab", prefab);
}

void AttachmentTrigger::OnPlayerTrigger(Player& player) {
    Attachment* given = prefab.Get();
    if (!given) return;
    if (player.TryAttach(*given, true) || player.TryFollow(*given, transform())) Pool::Despawn(&gameObject());
}
