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
    // Those ready to hand out, asleep ones included.
    int FreeCount() const { return int(m_free.size() - m_freeFirst + m_asleep.size()); }
    // Copies made ahead that have not woken yet.
    int AsleepCount() const { return int(m_asleep.size()); }
    const std::vector<engine::Ref<engine::GameObject>>& Asleep() const { return m_asleep; }
    // The list itself, not a copy.
    const std::vector<engine::Ref<engine::GameObject>>& ActiveObjects() const { return m_inUse; }

    void Preallocate(int count);
    // Makes copies up to `count` in all, asleep under `holder` (an inactive object): nothing of them
    // runs now. Each stands in for a new instance the first time the table would make one, and wakes
    // then as that one would have (placed, last among the scene's roots, then activated), so a run
    // goes as it would without them, only without making objects.
    void Warm(int count, engine::Transform& holder);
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
    std::vector<engine::Ref<engine::GameObject>> m_asleep;

    engine::GameObject* MakeInstance(const engine::Vector3& position, const engine::Quaternion& rotation);
    // The last asleep copy woken where a new instance would be made, or none.
    engine::GameObject* WakeAsleep(const engine::Vector3& position, const engine::Quaternion& rotation);
    // What a new instance gets once it is awake.
    static void Prepare(engine::GameObject& go);
};
