#include "core/Pool.h"

#include "core/PoolTable.h"

#include "engine/KeptBlocks.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <algorithm>

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {
const Quaternion kIdentity(1.f, 0.f, 0.f, 0.f);

// Spawn records come and go with the spawns (one that a handle still holds is never reused): the
// storage of those let go serves the next ones instead of going back to the heap.
template <class T>
struct RecordAllocator {
    using value_type = T;
    using Blocks = engine::KeptBlocks<T, 1024>;
    RecordAllocator() = default;
    template <class U>
    RecordAllocator(const RecordAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(n == 1 ? Blocks::Take() : ::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n) {
        if (n == 1)
            Blocks::Give(p);
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const RecordAllocator<U>&) const {
        return true;
    }
};

std::shared_ptr<PoolInstance> MakeRecord(GameObject& go, const std::shared_ptr<PoolTable>& table) {
    return std::allocate_shared<PoolInstance>(RecordAllocator<PoolInstance>(), go, table);
}
}  // namespace

Ref<Pool> Pool::s_instance;

void Pool::Validate(engine::FieldErrors& e) const {
    for (auto& p : preallocations) e.Require(p.count >= 0, "preallocations", "counts must not be negative");
}

void Pool::Awake() {
    s_instance = this;
    Ref<Pool> self(this);
    m_endOfFrameHook = engine::World::Get().AddFrameHook(engine::FramePhase::EndOfFrame, [self] {
        if (Pool* p = self.Get(); p && p->isActiveAndEnabled()) p->EndOfFrame();
    });
    if (preallocations.empty()) return;
    // An inactive child holds the asleep copies, so that nothing of them wakes before its spawn.
    GameObject* holder = GameObject::Create("Asleep", &transform());
    holder->SetActive(false);
    m_asleepHolder = holder;
    size_t copies = 0;
    for (auto& p : preallocations) copies += size_t(std::max(0, p.count));
    m_poolInstances.reserve(copies);
    for (auto& p : preallocations)
        if (GameObject* prefab = p.prefab.Get()) GetOrMakeTable(*prefab)->Warm(p.count, holder->transform());
}

void Pool::OnDestroy() {
    engine::World::Get().RemoveFrameHook(m_endOfFrameHook);
    if (s_instance == this) s_instance.Reset();
}

std::shared_ptr<PoolTable> Pool::GetOrMakeTable(GameObject& prefab) {
    auto it = m_poolTables.find(prefab.handle());
    if (it != m_poolTables.end()) return it->second;
    auto table = std::make_shared<PoolTable>(prefab);
    m_poolTables.emplace(prefab.handle(), table);
    m_items.push_back(table);
    return table;
}

GameObject* Pool::DoSpawn(GameObject& prefab, const Vector3& position, const Quaternion& rotation) {
    SetEnabled(true);
    auto table = GetOrMakeTable(prefab);
    GameObject* go = table->Spawn(position, rotation);
    if (!go) return nullptr;
    // The object's last record serves again when nothing holds it any more (no handle can see its
    // new life); a record still held stays with the spawn it was made for.
    std::shared_ptr<PoolInstance>& record = m_poolInstances[go->handle()];
    if (record && record.use_count() == 1 && record->Instance() == go && record->Table() == table.get())
        record->SetInUse(true);
    else
        record = MakeRecord(*go, table);
    return go;
}

void Pool::DoDespawn(GameObject& instance) {
    auto it = m_poolInstances.find(instance.handle());
    if (it == m_poolInstances.end() || !it->second->HasTable()) {
        engine::Destroy(&instance);
        return;
    }
    auto record = it->second;
    record->SetInUse(false);
    record->Table()->Despawn(&instance);
    SetEnabled(true);
}

void Pool::DespawnRecords(const PoolTable* table) {
    // Collected first: "OnDespawn" handlers may spawn, which changes the record map.
    std::vector<std::shared_ptr<PoolInstance>> records;
    for (auto& [h, record] : m_poolInstances) {
        PoolTable* t = record->Table();
        if (t && (!table || t == table)) records.push_back(record);
    }
    for (auto& record : records) {
        record->SetInUse(false);
        if (PoolTable* t = record->Table()) t->Despawn(record->Instance());
    }
}

void Pool::DoReplace(GameObject& prefab, GameObject& replacement) {
    auto it = m_poolTables.find(prefab.handle());
    if (it == m_poolTables.end()) {
        engine::Debug::LogErrorF("Prefab does not exist to replace: {} with: {}", prefab.name(), replacement.name());
        return;
    }
    std::shared_ptr<PoolTable> current = it->second;
    if (current->Prefab() == &replacement) return;

    DespawnRecords(current.get());
    SetEnabled(true);

    std::shared_ptr<PoolTable> next;
    if (auto parked = m_overriddenPoolTables.find(replacement.handle()); parked != m_overriddenPoolTables.end()) {
        next = parked->second;
        m_overriddenPoolTables.erase(parked);
    } else {
        next = std::make_shared<PoolTable>(replacement);
        m_items.push_back(next);
        // The despawned instances still count in the old table's in-use list here, so the new
        // table gets as many instances as the old one has in all, awake and asleep alike.
        const int all = current->ActiveCount() + current->FreeCount();
        next->Preallocate(all - current->AsleepCount());
        if (GameObject* holder = m_asleepHolder.Get()) next->Warm(all, holder->transform());
    }
    if (GameObject* parkedUnder = current->Prefab()) m_overriddenPoolTables[parkedUnder->handle()] = current;
    m_poolTables[prefab.handle()] = next;
}

void Pool::EndOfFrame() {
    // By index: a table's step never adds tables, but keep it safe.
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->Update();
    SetEnabled(false);
}

int Pool::GetActiveCount(GameObject* prefab) const {
    if (!prefab) return 0;
    auto it = m_poolTables.find(prefab->handle());
    return it == m_poolTables.end() ? 0 : it->second->ActiveCount();
}

std::shared_ptr<PoolInstance> Pool::GetPoolInstance(GameObject* instance) const {
    if (!instance) return nullptr;
    auto it = m_poolInstances.find(instance->handle());
    return it == m_poolInstances.end() ? nullptr : it->second;
}

// ---- static forms ----

GameObject* Pool::Spawn(GameObject* prefab) { return Spawn(prefab, Vector3(0.f), kIdentity); }

GameObject* Pool::Spawn(GameObject* prefab, const Vector3& position, const Quaternion& rotation) {
    Pool* pool = Instance();
    if (!pool) return nullptr;
    if (!prefab) {
        // The game's own error text for a spawn asked of no template.
        engine::Debug::LogError("break");
        return nullptr;
    }
    return pool->DoSpawn(*prefab, position, rotation);
}

void Pool::Despawn(GameObject* instance) {
    Pool* pool = Instance();
    if (!pool || !instance) return;
    pool->DoDespawn(*instance);
}

void Pool::DespawnAll() {
    Pool* pool = Instance();
    if (!pool) return;
    pool->DespawnRecords(nullptr);
    pool->SetEnabled(true);
}

void Pool::Replace(GameObject* prefab, GameObject* replacement) {
    Pool* pool = Instance();
    if (!pool || !prefab || !replacement) return;
    pool->DoReplace(*prefab, *replacement);
}

void Pool::Revert(GameObject* prefab) {
    if (prefab) Replace(prefab, prefab);
}

PoolTable* Pool::GetTable(GameObject* prefab) {
    Pool* pool = Instance();
    if (!pool || !prefab) return nullptr;
    return pool->GetOrMakeTable(*prefab).get();
}
