/*
 * Gives each object a slot in one shared table and a handle, index plus generation, that can still
 * be checked after the object dies. Construction takes a freed slot or appends one, destruction
 * empties it and raises its generation, and resolving compares generations before returning the
 * pointer.
 */
#include "engine/Object.h"

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<uint32_t> free;
    size_t live = 0;
};
// Never destroyed: handles may be checked by objects that die during static destruction.
Table& T() {
    static Table* t = new Table;
    return *t;
}
}  // namespace

Object::Object() {
    auto& t = T();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    m_handle = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    auto& t = T();
    auto& s = t.slots[m_handle.index];
    s.object = nullptr;
    // A kept handle {5, 1} stops matching once slot 5 moves to generation 2, even when the slot is
    // reused.
    ++s.generation;
    t.free.push_back(m_handle.index);
    --t.live;
}

Object* Object::Resolve(Handle h) {
    auto& t = T();
    if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return T().live; }

}  // namespace engine
