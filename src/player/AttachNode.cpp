// A socket on a player that holds one attachment at a time.
#include "player/AttachNode.h"
#include "player/Attachment.h"

#include "core/Pool.h"
#include "core/TransformUtils.h"
#include "world/AnimatedSprite.h"

#include "engine/GameObject.h"

using engine::GameObject;

void AttachNode::Fields(engine::FieldVisitor& f) {
    f("attachmentGroupMask", attachmentGroupMask);
    f("initialAttachment", initialAttachment);
    f("allowOverwrite", allowOverwrite);
    f("broadcastMessage", broadcastMessage);
    f("initialAnimation", initialAnimation);
}

void AttachNode::Methods(engine::MethodTable& m) { m("Detach", &AttachNode::Detach); }

bool AttachNode::CanAttach(const Attachment& prefab) const {
    // The group's number becomes its mask bit: Small is 8, and 1 << 8 is 256. The remainder keeps
    // the shift below 32.
    const uint32_t bit = 1u << (uint32_t(prefab.attachmentGroup) % 32u);
    if ((uint32_t(attachmentGroupMask) & bit) == 0) return false;
    const Attachment* held = m_attachment.Get();
    // Without allowOverwrite the newcomer must rank strictly higher: Hand (12) replaces Small (8),
    // but a second Small is refused.
    return !held || allowOverwrite || int(held->attachmentGroup) < int(prefab.attachmentGroup);
}

// Does not ask CanAttach, so callers that care about the mask or the rank must do so first. An
// attachment already held is dropped through Detach, leaving its detached template behind.
void AttachNode::Attach(Attachment& prefab) {
    if (m_attachment.Get()) Detach();
    // Also covers an empty socket whose timer is still running, which would otherwise take off the
    // new copy too early.
    CancelInvoke("Detach");
    m_prefab = &prefab;
    m_attachment = TransformUtils::Instantiate(&prefab, transform(), true, true);
    Attachment* copy = m_attachment.Get();
    if (!copy) return;
    if (copy->autoDetachDelay > 0.f) Invoke("Detach", copy->autoDetachDelay);
    if (!broadcastMessage.empty()) copy->BroadcastMessage(broadcastMessage);
    if (AnimatedSprite* s = copy->sprite.Get(); s && !initialAnimation.empty()) s->PlayAnimation(initialAnimation, false);
}

void AttachNode::Detach() {
    CancelInvoke("Detach");
    Attachment* held = m_attachment.Get();
    if (!held) return;
    if (GameObject* detached = held->detachedPrefab.Get())
        Pool::Spawn(detached, transform().position(), transform().rotation());
    Pool::Despawn(held);
    m_prefab.Reset();
    m_attachment.Reset();
}

Attachment* AttachNode::Pop() {
    CancelInvoke("Detach");
    if (Attachment* held = m_attachment.Get()) {
        Pool::Despawn(held);
        m_attachment.Reset();
    }
    // The template stays with the socket until its next attach or detach.
    return m_prefab.Get();
}

// Runs on each enable, so an owner that comes back gets its initial attachment again.
void AttachNode::OnEnable() {
    if (Attachment* initial = initialAttachment.Get()) Attach(*initial);
}

// Unlike Detach it leaves nothing in the world. A timed Detach still pending finds the socket
// empty and returns, and Attach cancels it before a new copy goes on.
void AttachNode::OnDisable() {
    if (Attachment* held = m_attachment.Get()) Pool::Despawn(held);
    m_prefab.Reset();
    m_attachment.Reset();
}
