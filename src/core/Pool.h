#pragma once
// The one object pool: everything the run places and removes again is taken from it and returned to
// it, so objects spawned ahead of the camera and despawned behind it are reused, not remade.
#include "core/PoolInstance.h"
#include "core/PoolTable.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <memory>
#include <unordered_map>
#include <vector>

class Pool : public engine::Behaviour {
public:
    struct Preallocation {
        engine::Ref<engine::GameObject> prefab;
        int count = 0;
        void Fields(engine::FieldVisitor& f) {
            f("prefab", prefab);
            f("count", count);
        }
    };

    // Copies of each template made asleep at the world's build (see PoolTable::Warm), as many as a
    // run is seen to need at once, so that a run under way makes none.
    std::vector<Preallocation> preallocations;

    void Fields(engine::FieldVisitor& f) override { f("preallocations", preallocations); }
    void Validate(engine::FieldErrors& e) const override;

    // The single pool, or none.
    static Pool* Instance() { return s_instance.Get(); }

    // Each of these does nothing (and gives none) without a pool.
    static engine::GameObject* Spawn(engine::GameObject* prefab);
    static engine::GameObject* Spawn(engine::GameObject* prefab, const engine::Vector3& position,
                                     const engine::Quaternion& rotation);
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    static T* Spawn(T* prefab) {
        return Spawn(prefab, engine::Vector3(0.f), engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    }
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    static T* Spawn(T* prefab, const engine::Vector3& position, const engine::Quaternion& rotation) {
        engine::GameObject* go = Spawn(prefab ? &prefab->gameObject() : nullptr, position, rotation);
        return go ? go->GetComponent<T>() : nullptr;
    }
    static void Despawn(engine::GameObject* instance);
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    static void Despawn(T* component) {
        if (component) Despawn(&component->gameObject());
    }
    static void DespawnAll();
    // From now on spawns of `prefab` produce instances of `replacement`.
    static void Replace(engine::GameObject* prefab, engine::GameObject* replacement);
    static void Revert(engine::GameObject* prefab);
    // The table serving `prefab`, made on first use.
    static PoolTable* GetTable(engine::GameObject* prefab);

    const std::vector<std::shared_ptr<PoolTable>>& Items() const { return m_items; }
    int GetActiveCount(engine::GameObject* prefab) const;
    std::shared_ptr<PoolInstance> GetPoolInstance(engine::GameObject* instance) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct HandleHash {
        size_t operator()(const engine::Handle& h) const { return (size_t(h.generation) << 32) ^ h.index; }
    };
    template <class V>
    using ObjectMap = std::unordered_map<engine::Handle, V, HandleHash>;

    static engine::Ref<Pool> s_instance;

    std::vector<std::shared_ptr<PoolTable>> m_items;
    ObjectMap<std::shared_ptr<PoolTable>> m_poolTables;
    ObjectMap<std::shared_ptr<PoolTable>> m_overriddenPoolTables;
    ObjectMap<std::shared_ptr<PoolInstance>> m_poolInstances;
    int m_endOfFrameHook = 0;
    engine::Ref<engine::GameObject> m_asleepHolder;

    std::shared_ptr<PoolTable> GetOrMakeTable(engine::GameObject& prefab);
    engine::GameObject* DoSpawn(engine::GameObject& prefab, const engine::Vector3& position,
                                const engine::Quaternion& rotation);
    void DoDespawn(engine::GameObject& instance);
    // Ends every spawn recorded from `table` (all tables when null) through the table despawn.
    void DespawnRecords(const PoolTable* table);
    void DoReplace(engine::GameObject& prefab, engine::GameObject& replacement);
    void EndOfFrame();
};
