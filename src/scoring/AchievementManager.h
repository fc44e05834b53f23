#pragma once
// The single challenge manager. The challenges themselves arrive with the scoring screens; until
// then it keeps the completed count and refreshes the rank level after a load.
#include "engine/Component.h"

class AchievementManager : public engine::Behaviour {
public:
    static AchievementManager* Instance() { return s_instance.Get(); }

    // The number of challenges completed so far, as last counted.
    int CompletedAchievementCount() const { return m_completedAchievementCount; }
    bool HasPendingDemoStateChange() const { return false; }

    // With the game manager present: reloads the rank level.
    void RefreshAfterSynchronise();

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<AchievementManager> s_instance;
    int m_completedAchievementCount = 0;
};
