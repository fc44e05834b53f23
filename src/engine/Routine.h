#pragma once
// Routines are coroutines owned by a component: co_await WaitForSeconds(3) waits game time,
// co_await NextFrame() waits one frame. They stop when their object is deactivated.
#include <coroutine>
#include <cstdint>
#include <utility>

namespace engine {

class Routine {
public:
    struct promise_type {
        double wakeTime = 0;        // game time
        uint64_t wakeFrame = 0;     // never resumed before this frame
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_h(h) {}
    Routine(Routine&& o) noexcept : m_h(std::exchange(o.m_h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_h) m_h.destroy();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_h) m_h.destroy();
    }
    Handle Release() { return std::exchange(m_h, {}); }
    explicit operator bool() const { return bool(m_h); }

private:
    Handle m_h;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
