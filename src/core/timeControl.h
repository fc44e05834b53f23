#pragma once
// Interval timers on real time, hung on the game manager's per-frame event, so they keep counting
// while the game's time scale is 0 (paused runs, popups).
#include "engine/Object.h"

#include <functional>

class SkiGameManager;

using dosomething = std::function<void()>;

class timeControl {
public:
    timeControl(dosomething callback, float interval) : m_interval(interval), m_dosomething(std::move(callback)) {}
    virtual ~timeControl();
    timeControl(const timeControl&) = delete;
    timeControl& operator=(const timeControl&) = delete;

    // Counts from 0 and registers with the game manager's per-frame event (again, if already there).
    void start();
    // Removes one registration.
    void stop();
    // One frame's advance by m_deltatime.
    virtual void update();

    float Count() const { return m_fcount; }
    int Step() const { return m_step; }

    // The current frame's real-time delta, written by the game manager before it raises its event.
    static inline float m_deltatime = 0.f;

protected:
    float m_fcount = 0.f;
    float m_interval;
    dosomething m_dosomething;
    int m_step = 0;

private:
    // Where the registrations went, so that a ticker that dies while registered leaves nothing behind.
    engine::Ref<SkiGameManager> m_manager;
    int m_registrations = 0;
};

// Fires once, then stops itself.
class timeControlOnce : public timeControl {
public:
    using timeControl::timeControl;
    void update() override;
};
