// The player's sockets: attaching, reattaching, detaching and handing attachments between forms.
#include "player/AttachNode.h"
#include "player/Follower.h"
#include "player/Player.h"

#include "core/Pool.h"
#include "core/SoundManager.h"
#include "core/TransformUtils.h"
#include "core/VOSource.h"

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Own sockets come first in list order, then those of the followers from the front of the chain to
// the back, with empty references skipped. PopAttachments returns its list in this order, so
// PushAttachments offers sockets to the player's own attachments first.
template <class F>
void Player::ForEachAttachNode(F&& fn) const {
    for (size_t i = 0; i < attachNodes.size(); ++i)
        if (AttachNode* node = attachNodes[i].Get()) fn(*node);
    for (size_t f = 0; f < m_followers.size(); ++f)
        if (const Follower* follower = m_followers[f].Get())
            for (size_t i = 0; i < follower->attachNodes.size(); ++i)
                if (AttachNode* node = follower->attachNodes[i].Get()) fn(*node);
}

// A quiet attach skips the sound, the voice line, the event and the preventNewAttachments check,
// but a running mount or attach timer still refuses it.
bool Player::AttachQuietly(engine::GameObject& attachmentTemplate) {
    Attachment* prefab = attachmentTemplate.GetComponent<Attachment>();
    return prefab && TryAttach(*prefab, false);
}

bool Player::TryAttach(Attachment& prefab, bool sendEvent) {
    // preventNewAttachments applies only to attaches that send events. PushAttachments passes
    // false, so a form that takes nothing new can still receive what the previous form carried.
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
    // CanAttach can accept a socket that is already occupied, so the present occupant has to be
    // moved or detached before Attach puts the new one in.
    if (socket->attachment()) TryReattach(*socket);
    socket->Attach(prefab);
    if (sendEvent) {
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(prefab.attachSound.Get());
        if (VOSource* vo = voSource(); vo && prefab.attachmentCategory != "hat") vo->PlayRandomVO(attachSounds, false);
        if (OnPlayerAttach.HasSubscribers()) OnPlayerAttach(this, &prefab);
    }
    return true;
}

// Looks for another home among the player's own sockets, even when the node belongs to a follower.
// If none accepts the attachment, it is detached.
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
    // Walks backwards, so the last filled socket in the list loses its passenger first. Follower
    // sockets are not touched, and a "skier" or an attachment without a detachedPrefab stays on.
    for (auto it = attachNodes.rbegin(); it != attachNodes.rend(); ++it) {
        AttachNode* node = it->Get();
        const Attachment* held = node ? node->attachment() : nullptr;
        if (!held || !held->detachedPrefab.Get() || held->attachmentCategory == "skier") continue;
        // The clip and the effect are read through the held attachment, so both steps come before
        // Detach.
        if (const auto& clip = held->detachSound.Get(); clip && SoundManager::Instance() &&
                                                         SoundManager::Instance()->SFXEnabled())
            if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
        if (GameObject* effect = held->detachEffectPrefab.Get())
            TransformUtils::Instantiate(effect, node->transform(), true, true);
        node->Detach();
        // Both timers start together: m_attachTimer makes TryAttach and TryFollow refuse, while
        // m_invulnerabilityTimer holds back mounts that are not instant.
        m_invulnerabilityTimer = reattachDelay;
        m_attachTimer = reattachDelay;
        SetLiftInput(1.f);
        if (CircleCollider* body = Collider()) body->velocity += transform().up() * kickOnDetach;
        return true;
    }
    return false;
}

void Player::DetachAll() {
    // Follower sockets are reached through m_followers, so they are emptied before the followers
    // are despawned and the list is cleared.
    ForEachAttachNode([](AttachNode& node) { node.Detach(); });
    for (const auto& f : m_followers)
        if (Follower* follower = f.Get()) Pool::Despawn(follower);
    m_followers.clear();
}

std::vector<Ref<Attachment>> Player::PopAttachments() {
    std::vector<Ref<Attachment>> popped;
    ForEachAttachNode([&popped](AttachNode& node) {
        if (node.attachment())
            if (Attachment* prefab = node.Pop()) popped.push_back(prefab);
    });
    return popped;
}

void Player::PushAttachments(const std::vector<Ref<Attachment>>& attachments) {
    for (const auto& a : attachments) {
        Attachment* prefab = a.Get();
        // An attachment that finds no socket is spawned as its loose detachedPrefab at the
        // player's position. Without such a prefab it is simply dropped.
        if (!prefab || TryAttach(*prefab, false)) continue;
        if (GameObject* detached = prefab->detachedPrefab.Get())
            Pool::Spawn(detached, transform().position(), transform().rotation());
    }
}

// Needs an exact match of the category and looks at the player's own sockets only, so something
// carried by a follower does not count.
bool Player::HasAttachment(const std::string& attachmentCategory) const {
    for (const auto& n : attachNodes)
        if (const AttachNode* node = n.Get())
            if (const Attachment* held = node->attachment(); held && held->attachmentCategory == attachmentCategory)
                return true;
    return false;
}
