#include "scoring/LevelManager.h"

#include "engine/Registry.h"
#include "scoring/AchievementManager.h"

ENGINE_COMPONENT(LevelManager);

void LevelManager::Load() {
    m_currentLevel = 1;
    const AchievementManager* challenges = AchievementManager::Instance();
    m_points = challenges ? challenges->CompletedAchievementCount() : 0;
    // Level n needs the points of descriptor n - 1; the last level has nothing after it.
    while (size_t(m_currentLevel) < levelDescriptors.size() &&
           m_points >= levelDescriptors[size_t(m_currentLevel - 1)].pointsToComplete) {
        m_points -= levelDescriptors[size_t(m_currentLevel - 1)].pointsToComplete;
        ++m_currentLevel;
    }
}
