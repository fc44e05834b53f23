#include "core/Pool.h"

#include "core/PoolRef.h"
#include "core/PooledParticles.h"

#include "engine/Log.h"
#include "engine/World.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {
const Quaternion kIdentity(1.f, 0.f, 0.f, 0.f);

void SetActiveWithDescendants(GameObject& go, bool active) {
    // Children first while their parent is still inactive (reactivating), or after it is already
    // inactive (deactivating), so the enable and disable hooks run once, from the root.
    if (!active) go.SetActive(false);
    for (size_t i = 0; i < go.transform().childCount(); ++i)
        SetActiveWithDescendants(go.transform().GetChild(i).gameObject(), active);
    if (active) go.SetActive(true);
}
}  // namespace

// ---------------------------------------------------------------- PoolTable

PoolTable::PoolTable(GameObject& prefab) : m_name(prefab.name()), m_prefab(&prefab) {}

GameObject* PoolTable::MakeInstance(const Vector3& position, const Quaternion& rotation) {
    GameObject* prefab = m_prefab.Get();
    if (!prefab) return nullptr;
    GameObject* go = engine::Instantiate(*prefab, position, rotation);
    if (!go->GetComponentsInChildren<engine::ParticleEmitter>(true).empty()) PooledParticles::Apply(*go);
    return go;
}

void PoolTable::Preallocate(int count) {
    int toMake = count - int(m_inUse.size() + m_free.size());
    for (int i = 0; i < toMake; ++i) {
        GameObject* go = MakeInstance(Vector3(0.f), kIdentity);
        if (!go) return;
        go->SetActive(false);
        go->transform().SetParent(nullptr);
        m_free.push_back(go);
    }
}

GameObject* PoolTable::Spawn(const Vector3& position, const Quaternion& rotation) {
    GameObject* go = nullptr;
    // An instance destroyed by other means while it waited here is dropped, not handed out.
    while (!go && !m_free.empty()) {
        go = m_free.front().Get();
        m_free.pop_front();
    }
    if (go) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
        SetActiveWithDescendants(*go, true);
    } else {
        go = MakeInstance(position, rotation);
        if (!go) return nullptr;
    }
    m_inUse.push_back(go);
    return go;
}

void PoolTable::Despawn(GameObject* instance) {
    if (!instance) return;
    for (auto& q : m_despawnQueue)
        if (q == instance) return;
    bool inUse = false;
    for (auto& u : m_inUse)
        if (u == instance) {
            inUse = true;
            break;
        }
    if (!inUse) return;

    Ref<GameObject> keep(instance);
    instance->SendMessage("OnDespawn");
    if (!keep) return;
    if (engine::Transform* parent = instance->transform().parent()) {
        if (parent->gameObject().activeInHierarchy()) {
            instance->transform().SetParent(nullptr, true);
        } else {
            engine::Debug::LogWarningF("Cannot clear parent on despawn for \"{}\" as parent \"{}\" is disabled",
                                       instance->name(), parent->gameObject().name());
        }
    }
    SetActiveWithDescendants(*instance, false);
    m_despawnQueue.push_back(instance);
}

void PoolTable::Update() {
    // By index: nothing here despawns, but keep the pass safe against it.
    for (size_t i = 0; i < m_despawnQueue.size(); ++i) {
        Ref<GameObject> go = m_despawnQueue[i];
        for (auto it = m_inUse.begin(); it != m_inUse.end(); ++it)
            if (it->handle() == go.handle()) {
                m_inUse.erase(it);
                break;
            }
        if (go) m_free.push_back(go);
    }
    m_despawnQueue.clear();
}

void PoolTable::SetPrefab(GameObject* prefab) {
    if (m_prefab.Get() != prefab) m_prefab = prefab;
}

// ---------------------------------------------------------------- Pool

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
    for (auto& p : preallocations)
        if (GameObject* prefab = p.prefab.Get()) GetOrMakeTable(*prefab)->Preallocate(p.count);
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
        record = std::make_shared<PoolInstance>(*go, table);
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
        // table gets as many instances as the old one has in all.
        next->Preallocate(current->ActiveCount() + current->FreeCount());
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

// ---------------------------------------------------------------- PoolRef

PoolRef::PoolRef(GameObject* obj) : m_cachedObj(obj), m_cachedPool(Pool::Instance()) {
    if (Pool* pool = m_cachedPool.Get(); pool && obj) m_ptr = pool->GetPoolInstance(obj);
}

PoolRef::PoolRef(const PoolRef& other)
    : m_cachedObj(other.m_cachedObj), m_cachedPool(Pool::Instance()), m_ptr(other.m_ptr) {}

PoolRef& PoolRef::operator=(const PoolRef& other) {
    if (this != &other) {
        m_cachedObj = other.m_cachedObj;
        m_cachedPool = Pool::Instance();
        m_ptr = other.m_ptr;
    }
    return *this;
}

GameObject* PoolRef::Ref() const {
    if (!m_ptr && m_cachedObj)
        if (Pool* pool = m_cachedPool.Get()) m_ptr = pool->GetPoolInstance(m_cachedObj.Get());
    if (!m_ptr) return m_cachedObj.Get();
    GameObject* go = m_ptr->Instance();
    return go && m_ptr->InUse() ? go : nullptr;
}
