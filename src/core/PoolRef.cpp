// A handle on a pooled copy that reads empty once the copy goes back to its pool.
#include "core/PoolRef.h"

#include "core/Pool.h"

using engine::GameObject;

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
    // A handle made before its object had a record looks again on each read, then keeps the first
    // record it finds.
    if (!m_ptr && m_cachedObj)
        if (Pool* pool = m_cachedPool.Get()) m_ptr = pool->GetPoolInstance(m_cachedObj.Get());
    // With no record there is no spawn to track, so the handle acts as a plain reference.
    if (!m_ptr) return m_cachedObj.Get();
    GameObject* go = m_ptr->Instance();
    // The object may be alive again for a later spawn, so its record decides.
    return go && m_ptr->InUse() ? go : nullptr;
}
