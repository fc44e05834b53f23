/*
 * Runs the base button's click first, then passes the manager its own stored m_score; without a
 * manager nothing is uploaded.
 */
#include "publisher/wdjuploadbt.h"

#include "publisher/wdjAdManager.h"

#include "core/Launcher.h"

#include "engine/Log.h"

void wdjuploadbt::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    wdjAdManager* manager = Launcher::m_wdjAdManager.get();
    if (!manager) return;
    engine::Debug::LogF("wdjuploadbt: score {}", manager->m_score);
    manager->uploadScore(manager->m_score);
}
