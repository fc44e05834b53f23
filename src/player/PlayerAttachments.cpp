// Attachments in sockets, pickups, followers' fields, the radius trigger base and the hazard base.
#include "player/AttachNode.h"
#include "player/AttachmentTrigger.h"
#include "player/Follower.h"
#include "player/Hazard.h"
#include "player/Player.h"

#include "core/Pool.h"
#include "core/SoundManager.h"
#include "core/TransformUtils.h"
#include "core/VOSource.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// ---------------------------------------------------------------- fields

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

void AttachNode::Fields(engine::FieldVisitor& f) {
    f("attachmentGroupMask", attachmentGroupMask);
    f("initialAttachment", initialAttachment);
    f("allowOverwrite", allowOverwrite);
    f("broadcastMessage", broadcastMessage);
    f("initialAnimation", initialAnimation);
}

void Follower::Fields(engine::FieldVisitor& f) {
    f("followerCategory", followerCategory);
    f("sprite", sprite);
    f("leaderPrefab", leaderPrefab);
    f("detachedPrefab", detachedPrefab);
    f("followDistance", followDistance);
    f("chainVisualNode", chainVisualNode);
    f("attachNodes", attachNodes);
}

void AttachmentTrigger::Fields(engine::FieldVisitor& f) {
    PlayerTrigger::Fields(f);
    f("prefab", prefab);
}

void Hazard::Fields(engine::FieldVisitor& f) {
    f("category", category);
    f("hitEffect", hitEffect);
    f("speedImpact", speedImpact);
    f("onHit", onHit);
    f("count", count);
    f("replacementObject", replacementObject);
}

// ---------------------------------------------------------------- a socket

void AttachNode::Methods(engine::MethodTable& m) { m("Detach", &AttachNode::Detach); }

bool AttachNode::CanAttach(const Attachment& prefab) const {
    const uint32_t bit = 1u << (uint32_t(prefab.attachmentGroup) % 32u);
    if ((uint32_t(attachmentGroupMask) & bit) == 0) return false;
    const Attachment* held = m_attachment.Get();
    return !held || allowOverwrite || int(held->attachmentGroup) < int(prefab.attachmentGroup);
}

void AttachNode::Attach(Attachment& prefab) {
    if (m_attachment.Get()) Detach();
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

void AttachNode::OnEnable() {
    if (Attachment* initial = initialAttachment.Get()) Attach(*initial);
}

void AttachNode::OnDisable() {
    if (Attachment* held = m_attachment.Get()) Pool::Despawn(held);
    m_prefab.Reset();
    m_attachment.Reset();
}

// ---------------------------------------------------------------- the form's sockets

std::vector<AttachNode*> Player::AllAttachNodes() const {
    std::vector<AttachNode*> nodes;
    for (const auto& n : attachNodes)
        if (AttachNode* node = n.Get()) nodes.push_back(node);
    for (const auto& f : m_followers)
        if (const Follower* follower = f.Get())
            for (const auto& n : follower->attachNodes)
                if (AttachNode* node = n.Get()) nodes.push_back(node);
    return nodes;
}

bool Player::TryAttach(Attachment& prefab, bool sendEvent) {
    if (m_mounting || m_attachTimer > 0.f || (sendEvent && preventNewAttachments)) return false;
    if (TryAttach(prefab, sendEvent, attachNodes)) return true;
    for (const auto& f : m_followers)
        if (const Follower* follower = f.Get(); follower && TryAttach(prefab, sendEvent, follower->attachNodes))
            return true;
    return false;
}

bool Player::TryAttach(Attachment& prefab, bool sendEvent, const std::vector<Ref<AttachNode>>& nodes) {
    AttachNode* socket = nullptr;
    for (const auto& n : nodes)
        if (AttachNode* node = n.Get(); node && node->CanAttach(prefab)) {
            socket = node;
            break;
        }
    if (!socket) return false;
    if (socket->attachment()) TryReattach(*socket);
    socket->Attach(prefab);
    if (sendEvent) {
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(prefab.attachSound.Get());
        if (VOSource* vo = voSource(); vo && prefab.attachmentCategory != "hat") vo->PlayRandomVO(attachSounds, false);
        if (OnPlayerAttach.HasSubscribers()) OnPlayerAttach(this, &prefab);
    }
    return true;
}

void Player::TryReattach(AttachNode& node) {
    const Attachment* held = node.attachment();
    if (!held) return;
    for (const auto& n : attachNodes)
        if (AttachNode* other = n.Get(); other && other != &node && other->CanAttach(*held)) {
            if (Attachment* prefab = node.Pop()) other->Attach(*prefab);
            return;
        }
    node.Detach();
}

bool Player::DetachFirstPassenger() {
    for (auto it = attachNodes.rbegin(); it != attachNodes.rend(); ++it) {
        AttachNode* node = it->Get();
        const Attachment* held = node ? node->attachment() : nullptr;
        if (!held || !held->detachedPrefab.Get() || held->attachmentCategory == "skier") continue;
        if (const auto& clip = held->detachSound.Get(); clip && SoundManager::Instance() &&
                                                         SoundManager::Instance()->SFXEnabled())
            if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
        if (GameObject* effect = held->detachEffectPrefab.Get())
            TransformUtils::Instantiate(effect, node->transform(), true, true);
        node->Detach();
        m_invulnerabilityTimer = reattachDelay;
        m_attachTimer = reattachDelay;
        SetLiftInput(1.f);
        if (CircleCollider* body = Collider()) body->velocity += transform().up() * kickOnDetach;
        return true;
    }
    return false;
}

void Player::DetachAll() {
    for (AttachNode* node : AllAttachNodes()) node->Detach();
    for (const auto& f : m_followers)
        if (Follower* follower = f.Get()) Pool::Despawn(follower);
    m_followers.clear();
}

std::vector<Ref<Attachment>> Player::PopAttachments() {
    std::vector<Ref<Attachment>> popped;
    for (AttachNode* node : AllAttachNodes())
        if (node->attachment())
            if (Attachment* prefab = node->Pop()) popped.push_back(prefab);
    return popped;
}

void Player::PushAttachments(const std::vector<Ref<Attachment>>& attachments) {
    for (const auto& a : attachments) {
        Attachment* prefab = a.Get();
        if (!prefab || TryAttach(*prefab, false)) continue;
        if (GameObject* detached = prefab->detachedPrefab.Get())
            Pool::Spawn(detached, transform().position(), transform().rotation());
    }
}

bool Player::HasAttachment(const std::string& attachmentCategory) const {
    for (const auto& n : attachNodes)
        if (const AttachNode* node = n.Get())
            if (const Attachment* held = node->attachment(); held && held->attachmentCategory == attachmentCategory)
                return true;
    return false;
}

// ---------------------------------------------------------------- pickups and the trigger base

void PlayerTrigger::FixedUpdate() {
    Player* player = Player::Instance();
    const CircleCollider* body = player ? player->Collider() : nullptr;
    if (player && body) {
        const Vector3 d = transform().position() - player->transform().position();
        const float reach = radius + body->radius;
        if (d.x * d.x + d.y * d.y < reach * reach) {
            if (!m_playerInsideTrigger) {
                m_playerInsideTrigger = true;
                OnPlayerTrigger(*player);
            }
            return;
        }
    }
    m_playerInsideTrigger = false;
}

void AttachmentTrigger::OnPlayerTrigger(Player& player) {
    Attachment* given = prefab.Get();
    if (!given) return;
    if (player.TryAttach(*given, true) || player.TryFollow(*given, transform())) Pool::Despawn(&gameObject());
}

// ---------------------------------------------------------------- hazards

void Hazard::OnEnable() {
    if (GameObject* replacement = replacementObject.Get()) replacement->SetActive(false);
}

void Hazard::OnHitByPlayer(Player&) {
    if (GameObject* effect = hitEffect.Get()) TransformUtils::Instantiate(effect, transform(), false, true);
    if (onHit == OnHitBehaviour::Despawn)
        Pool::Despawn(&gameObject());
    else if (onHit == OnHitBehaviour::Disable)
        gameObject().SetActive(false);
    if (GameObject* replacement = replacementObject.Get()) replacement->SetActive(true);
}
