#pragma once
// Every scene object and component has a slot with a generation count; a handle to a destroyed
// object fails its generation check and reads empty, however long it is kept.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return m_handle; }
    // Resolves a handle, or nullptr once the object is gone.
    static Object* Resolve(Handle h);
    static size_t LiveCount();

private:
    Handle m_handle;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_handle(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(m_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { m_handle = {}; }

    Handle handle() const { return m_handle; }
    // For the field system, which sets handles by object.
    Handle& RawHandle() { return m_handle; }

private:
    Handle m_handle;
};

}  // namespace engine
