// The base every stunt derives from: it scores through its manager.
#include "scoring/Stunt.h"
#include "scoring/StuntManager.h"

#include "core/LocaleManager.h"

void Stunt::AddScore(float points, const std::string& description, int comboIncrease) {
    if (m_manager) m_manager->AddScore(points, description, comboIncrease);
}

std::string Stunt::Localised(const std::string& key) { return LocaleManager::Text(key); }
