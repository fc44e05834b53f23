#include "scoring/AchievementManager.h"

#include "core/SkiGameManager.h"
#include "engine/Registry.h"
#include "scoring/LevelManager.h"

ENGINE_COMPONENT(AchievementManager);

void AchievementManager::RefreshAfterSynchronise() {
    if (!SkiGameManager::Instance()) return;
    if (LevelManager* levels = LevelManager::Instance()) levels->Load();
}
