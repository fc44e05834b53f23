// One template's pooled copies: the free list, the copies in use and the returns due at the end of the
// frame.
#include "core/PoolTable.h"

#include "core/PoolInstance.h"
#include "core/PooledParticles.h"

#include "engine/Log.h"
#include "engine/World.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {
void SetActiveWithDescendants(GameObject& go, bool active) {
    // Children first while their parent is still inactive (reactivating), or after it is already
    // inactive (deactivating), so the enable and disable hooks run once, from the root.
    if (!active) go.SetActive(false);
    for (size_t i = 0; i < go.transform().childCount(); ++i)
        SetActiveWithDescendants(go.transform().GetChild(i).gameObject(), active);
    if (active) go.SetActive(true);
}
}  // namespace

PoolTable::PoolTable(GameObject& prefab) : m_name(prefab.name()), m_prefab(&prefab) {}

void PoolTable::Prepare(GameObject& go) {
    if (go.GetComponentInChildren<engine::ParticleEmitter>(true)) PooledParticles::Apply(go);
}

GameObject* PoolTable::MakeInstance(const Vector3& position, const Quaternion& rotation) {
    GameObject* prefab = m_prefab.Get();
    if (!prefab) return nullptr;
    GameObject* go = engine::Instantiate(*prefab, position, rotation);
    Prepare(*go);
    return go;
}

void PoolTable::Warm(int count, engine::Transform& holder) {
    GameObject* prefab = m_prefab.Get();
    if (!prefab) return;
    for (int i = ActiveCount() + FreeCount(); i < count; ++i) m_asleep.push_back(engine::Instantiate(*prefab, &holder));
}

GameObject* PoolTable::WakeAsleep(const Vector3& position, const Quaternion& rotation) {
    GameObject* prefab = m_prefab.Get();
    while (!m_asleep.empty()) {
        GameObject* go = m_asleep.back().Get();
        m_asleep.pop_back();
        if (!go || !prefab) continue;
        // Off while it leaves the holder, so that it wakes only once it stands where a new copy would.
        go->SetActive(false);
        go->transform().SetParent(nullptr, false);
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
        go->SetActive(prefab->activeSelf());
        Prepare(*go);
        return go;
    }
    return nullptr;
}

void PoolTable::Preallocate(int count) {
    int toMake = count - int(m_inUse.size()) - FreeCount();
    for (int i = 0; i < toMake; ++i) {
        GameObject* go = MakeInstance(Vector3(0.f), Quaternion(1.f, 0.f, 0.f, 0.f));
        if (!go) return;
        go->SetActive(false);
        go->transform().SetParent(nullptr);
        m_free.push_back(go);
    }
}

GameObject* PoolTable::Spawn(const Vector3& position, const Quaternion& rotation) {
    GameObject* go = nullptr;
    // An instance destroyed by other means while it waited here is dropped, not handed out.
    while (!go && m_freeFirst < m_free.size()) go = m_free[m_freeFirst++].Get();
    if (m_freeFirst * 2 >= m_free.size()) {
        m_free.erase(m_free.begin(), m_free.begin() + ptrdiff_t(m_freeFirst));
        m_freeFirst = 0;
    }
    if (go) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
        SetActiveWithDescendants(*go, true);
    } else {
        go = WakeAsleep(position, rotation);
        if (!go) go = MakeInstance(position, rotation);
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
