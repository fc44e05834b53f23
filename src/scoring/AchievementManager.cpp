#include "scoring/AchievementManager.h"

#include "core/SkiGameManager.h"
#include "scoring/LevelManager.h"

void AchievementManager::RefreshAfterSynchronise() {
    if (!SkiGameManager::Instance()) return;
    if (LevelManager* levels = LevelManager::Instance()) levels->Load();
}
