#pragma once
// The instances of one template: those handed out and those free for reuse.
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>
#include <vector>

class PoolTable {
public:
    explicit PoolTable(engine::GameObject& prefab);
    virtual ~PoolTable() = default;

    engine::GameObject* Prefab() const { return m_prefab.Get(); }
    // Despawned instances stay counted here until the end of their frame.
    int ActiveCount() const { return int(m_inUse.size()); }
    int FreeCount() const { return int(m_free.size() - m_freeFirst); }
    // The list itself, not a copy.
    const std::vector<engine::Ref<engine::GameObject>>& ActiveObjects() const { return m_inUse; }

    void Preallocate(int count);
    engine::GameObject* Spawn(const engine::Vector3& position, const engine::Quaternion& rotation);
    // Sends "OnDespawn", deactivates the instance and queues it for the end of the frame.
    void Despawn(engine::GameObject* instance);
    // The end-of-frame step: queued instances become free.
    void Update();
    void SetPrefab(engine::GameObject* prefab);
    virtual std::string ToString() const { return m_name; }

private:
    std::string m_name;
    engine::Ref<engine::GameObject> m_prefab;
    std::vector<engine::Ref<engine::GameObject>> m_inUse;
    // Free instances from m_freeFirst on, the longest free first; those handed out go from the front
    // in one move once they are half of the array, which keeps its storage: a pool that has reached
    // its size allocates nothing.
    std::vector<engine::Ref<engine::GameObject>> m_free;
    size_t m_freeFirst = 0;
    std::vector<engine::Ref<engine::GameObject>> m_despawnQueue;

    engine::GameObject* MakeInstance(const engine::Vector3& position, const engine::Quaternion& rotation);
};
