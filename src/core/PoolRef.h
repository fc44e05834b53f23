#pragma once
// A handle to a pooled instance that reads empty from the despawn on, even after the same object is
// handed out again for someone else.
#include "core/PoolInstance.h"

#include "engine/GameObject.h"

#include <memory>

class Pool;

class PoolRef {
public:
    PoolRef() = default;
    PoolRef(engine::GameObject* obj);  // NOLINT: converts from an object as the callers expect
    PoolRef(const PoolRef& other);
    PoolRef& operator=(const PoolRef& other);

    // The referenced object, or none.
    engine::GameObject* Ref() const;
    operator engine::GameObject*() const { return Ref(); }  // NOLINT
    engine::GameObject* operator->() const { return Ref(); }

private:
    engine::Ref<engine::GameObject> m_cachedObj;
    engine::Ref<Pool> m_cachedPool;
    mutable std::shared_ptr<PoolInstance> m_ptr;
};
