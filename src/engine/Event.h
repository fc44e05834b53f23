#pragma once
// Multicast callbacks. A raise calls the subscribers present when it began; a handler may subscribe,
// unsubscribe or destroy its own object while the raise runs. Removed subscribers are not called
// afterwards in that raise, so a handler never runs on an object that has let go of the event.
#include <cstdint>
#include <functional>
#include <utility>
#include <deque>

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // A subscription matched for removal by (target, method), as the game's listeners detach themselves.
    // Kept as the method itself, not wrapped in a std::function: a pointer to a member is too big for
    // a std::function's own room, and components subscribe and let go each time they are spawned.
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Sub s{target, MethodKey(method), {}, &CallMember<T>, {}, true};
        static_assert(sizeof(method) <= sizeof(s.member));
        __builtin_memcpy(s.member, &method, sizeof(method));
        m_subs.push_back(std::move(s));
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        Erase(target, MethodKey(method));
    }
    // A free callback with a caller-chosen key; Remove(key) drops it.
    void Add(const void* key, Fn fn) { Push(key, 0, std::move(fn)); }
    void Remove(const void* key) { Erase(key, 0); }

    bool HasSubscribers() const {
        for (auto& s : m_subs)
            if (s.alive) return true;
        return false;
    }
    explicit operator bool() const { return HasSubscribers(); }
    size_t Count() const {
        size_t n = 0;
        for (auto& s : m_subs) n += s.alive;
        return n;
    }
    void Clear() {
        for (auto& s : m_subs) s.alive = false;
        m_dirty = true;
        if (m_raising == 0) Compact();
    }

    void Invoke(Args... args) {
        const size_t n = m_subs.size();
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->m_raising == 0) e->Compact();
            }
        } guard{this};
        ++m_raising;
        for (size_t i = 0; i < n; ++i) {
            if (!m_subs[i].alive) continue;
            // A deque keeps this element in place while the handler subscribes more.
            const Sub& s = m_subs[i];
            if (s.call)
                s.call(s.target, s.member, args...);
            else
                s.fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct MemberOf {};
    struct Sub {
        const void* target;
        uintptr_t method;
        Fn fn;  // a free callback
        // or a method of the target, called through `call`
        void (*call)(const void* target, const unsigned char* member, Args... args);
        alignas(void (MemberOf::*)()) unsigned char member[sizeof(void (MemberOf::*)())];
        bool alive;
    };
    template <class T>
    static void CallMember(const void* target, const unsigned char* member, Args... args) {
        void (T::*method)(Args...);
        __builtin_memcpy(&method, member, sizeof(method));
        (static_cast<T*>(const_cast<void*>(target))->*method)(args...);
    }
    std::deque<Sub> m_subs;
    int m_raising = 0;
    bool m_dirty = false;

    template <class M>
    static uintptr_t MethodKey(M method) {
        // A stable number per member function, good enough to match a (target, method) pair.
        static_assert(sizeof(M) >= sizeof(uintptr_t));
        uintptr_t key[sizeof(M) / sizeof(uintptr_t) + 1] = {};
        __builtin_memcpy(key, &method, sizeof(M));
        uintptr_t h = 1469598103934665603ull;
        for (auto k : key) h = (h ^ k) * 1099511628211ull;
        return h | 1;
    }
    void Push(const void* target, uintptr_t method, Fn fn) { m_subs.push_back({target, method, std::move(fn), nullptr, {}, true}); }
    void Erase(const void* target, uintptr_t method) {
        // The latest matching subscription goes first, as delegate removal does.
        for (size_t i = m_subs.size(); i-- > 0;) {
            if (m_subs[i].alive && m_subs[i].target == target && m_subs[i].method == method) {
                m_subs[i].alive = false;
                m_dirty = true;
                break;
            }
        }
        if (m_raising == 0) Compact();
    }
    void Compact() {
        if (!m_dirty) return;
        std::erase_if(m_subs, [](const Sub& s) { return !s.alive; });
        m_dirty = false;
    }
};

}  // namespace engine
