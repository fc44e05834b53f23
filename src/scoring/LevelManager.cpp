#include "scoring/LevelManager.h"

#include "scoring/AchievementManager.h"

void LevelManager::Validate(engine::FieldErrors& e) const {
    // Without a level or a multiplier for level 1 the rank and the combo cap would be undefined.
    e.Require(!levelDescriptors.empty(), "levelDescriptors", "needs at least one level");
    bool first = false;
    bool rising = true;
    for (size_t i = 0; i < scoreMultipliers.size(); ++i) {
        first = first || scoreMultipliers[i].requiredLevel <= 1;
        if (i > 0 && scoreMultipliers[i].requiredLevel < scoreMultipliers[i - 1].requiredLevel) rising = false;
        e.Require(scoreMultipliers[i].maxCombo >= 0, "scoreMultipliers", "maxCombo must be 0 or more");
    }
    e.Require(first, "scoreMultipliers", "needs one whose requiredLevel is 1 or lower");
    e.Require(rising, "scoreMultipliers", "must be in rising requiredLevel");
    for (const LevelDescriptor& level : levelDescriptors)
        e.Require(level.pointsToComplete >= 0, "levelDescriptors", "pointsToComplete must be 0 or more");
}

const LevelManager::LevelDescriptor* LevelManager::CurrentLevelDescriptor() const {
    const size_t index = size_t(m_currentLevel - 1);
    return index < levelDescriptors.size() ? &levelDescriptors[index] : nullptr;
}

void LevelManager::Load() {
    const AchievementManager* challenges = AchievementManager::Instance();
    Load(challenges ? challenges->CompletedAchievementCount() : 0);
}

void LevelManager::Load(int completedChallenges) {
    m_currentLevel = 1;
    m_currentLevelPoints = completedChallenges;
    // Level n needs the points of descriptor n - 1; the last level has nothing after it.
    while (size_t(m_currentLevel) < levelDescriptors.size() &&
           m_currentLevelPoints >= levelDescriptors[size_t(m_currentLevel - 1)].pointsToComplete) {
        m_currentLevelPoints -= levelDescriptors[size_t(m_currentLevel - 1)].pointsToComplete;
        ++m_currentLevel;
    }
    // The multiplier in force is not cleared first: the last one reached in array order wins.
    for (size_t i = 0; i < scoreMultipliers.size(); ++i)
        if (scoreMultipliers[i].requiredLevel <= m_currentLevel) m_currentScoreMultiplier = int(i);
}
