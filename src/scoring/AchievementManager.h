#pragma once
// The single challenge manager: the general list of challenge templates, the active set of at most
// three copies chosen from the equipped items' lists and the general list, the completed count that
// gives the rank level, and the screens that show them.
#include "scoring/Achievement.h"

#include "engine/GameObject.h"
#include "engine/Link.h"

#include <functional>
#include <vector>

class AchievementManager : public engine::Behaviour {
public:
    // What the manager asks of its screens, which live above it; the screens fill it.
    struct Screens {
        engine::Link<bool()> challengeScreenShowing{"challenges.screenShowing", false};
        engine::Link<void(bool)> showChallengeScreen{"challenges.showScreen"};
        // Shows unforced at the pause's place or the run's.
        engine::Link<void(bool paused)> showList{"challenges.showList"};
        // Slides out and deactivates.
        engine::Link<void()> hideList{"challenges.hideList"};
        engine::Link<void(Achievement&)> showBanner{"challenges.showBanner"};
        // Every link of this struct, for the links test.
        std::vector<const engine::LinkBase*> All() const { return engine::LinksOf(*this); }
    };
    static Screens& ScreenLinks();

    std::vector<engine::Ref<Achievement>> achievements;  // the general list, in priority order
    int maxActiveAchievements = 3;
    int maxActiveItemAchievements = 1;
    int maxDemoAchievements = 12;
    engine::Ref<engine::GameObject> incrementEffectPrefab;
    float incrementEffectDuration = 0.75f;
    engine::Ref<engine::GameObject> guiAchievementsPrefab;
    engine::Ref<engine::GameObject> guiAchievementListPrefab;
    engine::Ref<engine::GameObject> guiAchievementCompletePrefab;
    bool isDemo = false;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Validate(engine::FieldErrors& e) const override;

    static AchievementManager* Instance() { return s_instance.Get(); }

    const std::vector<engine::Ref<Achievement>>& ActiveAchievements() const { return m_activeAchievements; }
    int CompletedAchievementCount() const { return m_completedAchievementCount; }
    int CompletedActiveAchievementCount() const;
    bool IsDemo() const { return isDemo; }
    bool HasPendingDemoStateChange() const { return false; }
    AchievementFlags Flags() const { return m_flags; }

    bool ShowGUI() const;
    void SetShowGUI(bool show);
    bool ShowAchievementList() const { return m_showAchievementList; }
    void SetShowAchievementList(bool show);

    bool IsAchievementActive(const Achievement& achievement) const;
    void OnIncrement(Achievement& achievement);
    void OnComplete(Achievement& achievement);

    void PopulateActiveAchievements();
    void ClearActiveAchievements();
    void ReloadActiveAchievements();
    void RemoveCompletedAchievement(Achievement& achievement);
    void RefreshAfterSynchronise();
    void CountCompletedAchievements();
    void UpdateAchievementFlags();
    void CreateActiveAchievements(const std::vector<engine::Ref<Achievement>>& list, int count, int maxCount,
                                  bool ignoreRequirements);

    // Fills the active set in the next frame (after the catalog has equipped its items).
    void RequestPopulate() { m_populatePending = true; }

    void DebugCompleteAchievements(const std::vector<engine::Ref<Achievement>>& list);
    void DebugCompleteAll();
    // Completes active challenges until the current rank level has its points.
    void DebugCompleteLevel();
    void DebugRefresh();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline engine::Ref<AchievementManager> s_instance;
    std::vector<engine::Ref<Achievement>> m_activeAchievements;
    engine::Ref<engine::GameObject> m_incrementEffect;
    bool m_showAchievementList = false;
    bool m_populatePending = false;
    int m_completedAchievementCount = 0;
    AchievementFlags m_flags = AchievementFlags::None;

    void DisableIncrementEffect();
    void FillActiveAchievements();
    // Each item set with its equipped item and items, in the catalog's order.
    static std::vector<ChallengeItemLinks::ItemSetView> ItemSets();
    static std::vector<engine::Ref<Achievement>> ItemAchievements(engine::Behaviour* item);
};
