/*
 * Computes world placement from local values by walking up the parents, and converts world values
 * back to local ones for the setters. Each object is owned by its parent's child list or by the
 * root list, and SetParent moves that ownership. Changes to placement or parent take a number from
 * one shared counter, which tells localToWorldMatrix when its stored matrix is out of date.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"
#include "engine/internal/WorldAccess.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

Transform* Transform::parent() const { return m_parent ? &m_parent->transform() : nullptr; }

// Shared by all transforms, so a new change anywhere outranks the stamps already stored in
// matrices.
uint64_t Transform::s_lastStamp = 0;

uint64_t Transform::worldStamp() const {
    // With own stamp 7 and parent stamp 4 the result is 7; moving the parent as change 12 makes it
    // 12, with no need to visit the children.
    uint64_t stamp = m_stamp;
    for (const GameObject* p = m_parent; p; p = p->transform().m_parent) stamp = std::max(stamp, p->transform().m_stamp);
    return stamp;
}

Matrix4 Transform::localToWorldMatrix() const {
    // Drawing asks for this for every renderer every frame; most of them stand still.
    const uint64_t stamp = worldStamp();
    if (stamp == m_worldStamp) return m_world;
    // Translation x rotation x scale, composed in place.
    Matrix4 local = glm::mat4_cast(m_localRotation);
    // Scaling the columns of the rotation equals multiplying by a scale matrix on its right, so
    // scale applies first.
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = Vector4(m_localPosition, 1.f);
    // The parent's matrix comes from its own stored copy when that is current.
    m_world = m_parent ? m_parent->transform().localToWorldMatrix() * local : local;
    m_worldStamp = stamp;
    return m_world;
}

Vector3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    return m_parent->transform().TransformPoint(m_localPosition);
}

void Transform::SetPosition(const Vector3& world) {
    m_localPosition = m_parent ? m_parent->transform().InverseTransformPoint(world) : world;
    Touch();
}

Quaternion Transform::rotation() const {
    return m_parent ? m_parent->transform().rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    // Normalising keeps rounding errors from building up over repeated sets.
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->transform().rotation()) * world) : world;
    Touch();
}

Vector3 Transform::lossyScale() const {
    // A plain per-axis product that ignores rotation, so it is exact only while the scaled axes of
    // parent and child line up.
    return m_parent ? m_parent->transform().lossyScale() * m_localScale : m_localScale;
}

float Transform::EulerZ() const { return math::EulerZ(rotation()); }
void Transform::SetEulerZ(float degrees) { SetRotation(math::AngleAxisZ(degrees)); }
float Transform::LocalEulerZ() const { return math::EulerZ(m_localRotation); }
void Transform::SetLocalEulerZ(float degrees) { SetLocalRotation(math::AngleAxisZ(degrees)); }
Vector3 Transform::localEulerAngles() const { return math::EulerAngles(m_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotate, then move: with scale 2, position (5,0,0) and no rotation, (1,0,0)
    // becomes (7,0,0).
    Vector3 p = m_localRotation * (m_localScale * local) + m_localPosition;
    return m_parent ? m_parent->transform().TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes the outermost parent first, then this transform's move, rotation and scale in that
    // order: 7 - 5 = 2, and 2 / 2 = 1.
    Vector3 p = m_parent ? m_parent->transform().InverseTransformPoint(world) : world;
    p = glm::inverse(m_localRotation) * (p - m_localPosition);
    // An axis scaled to zero has no inverse, so its coordinate becomes 0 instead of infinity or
    // NaN.
    auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return Vector3(safeDiv(p.x, m_localScale.x), safeDiv(p.y, m_localScale.y), safeDiv(p.z, m_localScale.z));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == m_parent) return;
    for (Transform* t = newParent; t; t = t->parent())
        if (t == this) return;  // a parent cannot go under its own child

    // World values must be read before the parent changes, as they are computed through it.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    // Owns the object between the two lists; without it, erasing the entry would destroy the
    // object and this transform with it.
    std::unique_ptr<GameObject> self;
    auto& from = m_parent ? m_parent->transform().m_children : WorldAccess::RootList(*m_owner);
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == m_owner) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    // Not found in the expected list: leave with nothing changed.
    if (!self) return;
    m_parent = np;
    // Needed even if the local values stay as they are, because the new parents may all carry
    // older stamps than the stored matrix.
    Touch();
    auto& to = np ? np->transform().m_children : WorldAccess::RootList(*m_owner);
    to.push_back(std::move(self));

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = np ? np->transform().lossyScale() : Vector3(1.f);
        // World scale 6 under a parent scale of 2 gives local 3. If the parent scale is 0, the
        // world value is kept as the local one.
        auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
        SetLocalScale(Vector3(safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)));
    }
    m_owner->m_isTemplate = np ? np->m_isTemplate : false;
    m_owner->SetActive(m_owner->activeSelf());  // brings active-in-hierarchy in line with the new parent
}

// Throws std::out_of_range for a bad index.
Transform& Transform::GetChild(size_t i) const { return m_children.at(i)->transform(); }

// Goes down one level per name and takes the first child that matches, without trying a later
// namesake if the rest of the path fails. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipping these makes "/a//b" and "./a/b" equal to "a/b".
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (auto& c : t->m_children)
            if (c->name() == part) {
                next = &c->transform();
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

Transform& Transform::root() {
    // Without a parent, the transform is its own root.
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return *t;
}

}  // namespace engine
