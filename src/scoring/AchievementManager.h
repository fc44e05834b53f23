#pragma once
// The single challenge manager. The challenges themselves arrive with the scoring screens; until
// then it keeps the completed count and refreshes the rank level after a load.
#include "persistence/Neighbours.h"

class AchievementManager : public ChallengeCatalog {
public:
    static AchievementManager* Instance() { return dynamic_cast<AchievementManager*>(ChallengeCatalog::Registered()); }

    // The number of challenges completed so far, as last counted.
    int CompletedAchievementCount() const { return m_completedAchievementCount; }
    bool HasPendingDemoStateChange() const { return false; }

    // With the game manager present: reloads the rank level.
    void RefreshAfterSynchronise() override;

protected:
    void Awake() override { Register(); }
    void OnDestroy() override { Unregister(); }

private:
    int m_completedAchievementCount = 0;
};
