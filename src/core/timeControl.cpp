/*
 * Adds up each frame's real time and calls back once the sum passes the interval. start hangs the
 * timer on the current game manager's event, and stop takes off one registration at a time.
 */
#include "core/timeControl.h"

#include "core/SkiGameManager.h"

#include <cmath>

timeControl::~timeControl() {
    while (m_registrations > 0) stop();
}

void timeControl::start() {
    m_fcount = 0.f;
    SkiGameManager* manager = SkiGameManager::Instance();
    if (!manager) return;
    if (m_manager.Get() != manager) m_registrations = 0;  // the old manager went with its scene
    m_manager = manager;
    manager->m_updateEvent.Add(this, &timeControl::update);
    ++m_registrations;
}

void timeControl::stop() {
    if (m_registrations == 0) return;
    --m_registrations;
    if (SkiGameManager* manager = m_manager.Get()) manager->m_updateEvent.Remove(this, &timeControl::update);
}

void timeControl::update() {
    m_fcount += m_deltatime;
    if (m_fcount > m_interval) {
        const float whole = std::floor(m_fcount);
        m_step = int(whole);
        // With an interval of 1, a count of 2.3 gives step 2 and carries 0.3 over.
        m_fcount -= whole;
        if (m_dosomething) m_dosomething();
    }
}

void timeControlOnce::update() {
    m_fcount += m_deltatime;
    if (m_fcount > m_interval) {
        m_fcount -= m_interval;
        if (m_dosomething) {
            m_dosomething();
            stop();
        }
    }
}
