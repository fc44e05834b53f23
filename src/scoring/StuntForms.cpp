/*
 * Answers questions about a form by its runtime type and by its body's ground state. A null form
 * or attachment is accepted and gives false or an empty string, so event handlers can pass on what
 * they received.
 */
#include "scoring/StuntForms.h"

#include "player/Attachment.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMounted.h"
#include "player/PlayerSkierSleeping.h"

namespace StuntForms {

bool IsBellyslide(const Player* form) { return dynamic_cast<const PlayerSkierBellyslide*>(form) != nullptr; }
bool IsSleeping(const Player* form) { return dynamic_cast<const PlayerSkierSleeping*>(form) != nullptr; }
bool IsFrozen(const Player* form) { return dynamic_cast<const PlayerSkierFrozen*>(form) != nullptr; }
bool IsMounted(const Player* form) { return dynamic_cast<const PlayerSkierMounted*>(form) != nullptr; }

std::string MountCategory(const Player* form) {
    const auto* mounted = dynamic_cast<const PlayerSkierMounted*>(form);
    return mounted ? mounted->mountCategory : std::string();
}

std::string AttachmentCategory(const Attachment* attachment) {
    return attachment ? attachment->attachmentCategory : std::string();
}

// False without a form or a body, just as InAir is, so neither can stand in for the negation of
// the other.
bool OnGround(const Player* form) {
    const CircleCollider* body = form ? form->Collider() : nullptr;
    return body && body->OnGround();
}

bool InAir(const Player* form) {
    const CircleCollider* body = form ? form->Collider() : nullptr;
    return body && !body->OnGround();
}

}  // namespace StuntForms
