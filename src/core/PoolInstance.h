#pragma once
// The record of one spawn through the pool. A record that a PoolRef holds is never reused: the next
// spawn of its object makes a new one, which is what lets the PoolRef read empty once its spawn has
// ended. One that nobody holds serves the object's next spawn.
#include "engine/GameObject.h"

#include <memory>

class PoolTable;

class PoolInstance {
public:
    PoolInstance(engine::GameObject& instance, std::shared_ptr<PoolTable> table)
        : m_instance(&instance), m_table(table), m_inUse(true) {}

    engine::GameObject* Instance() const { return m_instance.Get(); }
    // None once the pool that made the table is gone.
    PoolTable* Table() const { return m_table.lock().get(); }
    bool HasTable() const { return !m_table.expired(); }
    bool InUse() const { return m_inUse; }
    void SetInUse(bool inUse) { m_inUse = inUse; }

private:
    engine::Ref<engine::GameObject> m_instance;
    std::weak_ptr<PoolTable> m_table;
    bool m_inUse;
};
