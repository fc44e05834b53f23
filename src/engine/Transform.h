#pragma once
// Placement of a scene object: local position, rotation and scale under an optional parent.
#include "engine/Math.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}

    GameObject& gameObject() const { return *m_owner; }

    const Vector3& localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p) {
        m_localPosition = p;
        Touch();
    }
    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) {
        m_localRotation = q;
        Touch();
    }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s) {
        m_localScale = s;
        Touch();
    }

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 lossyScale() const;

    // Angle about Z in [0, 360), world and local.
    float EulerZ() const;
    void SetEulerZ(float degrees);
    float LocalEulerZ() const;
    void SetLocalEulerZ(float degrees);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;

    // Kept from the last call while neither this transform nor a parent changed.
    Matrix4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    Transform* parent() const;
    // Keeps the world placement unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return m_children.size(); }
    Transform& GetChild(size_t i) const;
    // "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    Transform& root();

    // Grows whenever the world placement may have changed: the number of the latest change to this
    // transform or a parent (changes are numbered in the order they happen).
    uint64_t worldStamp() const;

private:
    friend class GameObject;
    friend class World;
    friend struct ObjectAccess;
    GameObject* m_owner;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    Vector3 m_localPosition{0.f};
    Quaternion m_localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_localScale{1.f};

    // Every change of placement or parent takes the next number.
    void Touch() { m_stamp = ++s_lastStamp; }
    static uint64_t s_lastStamp;
    uint64_t m_stamp = 0;
    mutable Matrix4 m_world{1.f};
    mutable uint64_t m_worldStamp = ~uint64_t(0);  // the world stamp m_world was made at
};

}  // namespace engine
