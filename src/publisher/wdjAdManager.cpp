/*
 * Both advert entry points go through TakeWindow, which does nothing unless the window is open and
 * ready, then starts the rest. Tick runs that rest down and calls setReady, whose -1 stops further
 * counting.
 */
#include "publisher/wdjAdManager.h"

#include "engine/Log.h"

void wdjAdManager::TakeWindow() {
    if (!m_isOpen || !m_isReady) return;
    m_isReady = false;
    m_readyIn = float(m_interver);
}

void wdjAdManager::showAd() { TakeWindow(); }

void wdjAdManager::showAdwall() {
    engine::Debug::LogF("wdjAdManager: advert wall, window open {}", m_isOpen);
    TakeWindow();
}

void wdjAdManager::uploadScore(int score) {
    if (m_isOpen) engine::Debug::LogF("wdjAdManager: score {}", score);
}

void wdjAdManager::setReady() {
    m_isReady = true;
    m_readyIn = -1.f;
    engine::Debug::Log("wdjAdManager: ready");
}

void wdjAdManager::Tick(float realSeconds) {
    if (m_readyIn < 0.f) return;
    m_readyIn -= realSeconds;
    if (m_readyIn <= 0.f) setReady();
}
