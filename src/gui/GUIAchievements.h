#pragma once
// The challenges screen: the rank level's name and badge, one star per point the level needs, the
// combo limit in force, and the challenge list. Opened with complete challenges waiting, it collects
// them one by one as stars, runs the promotion when the level fills, and lets new challenges slide in.
// The promotion panel (GUILevelUp) shows the new level and one reward window per thing it brings.
#include "gui/GUIAchievementList.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUISmallWidgets.h"
#include "gui/GUITransitionAnimator.h"
#include "gui/GUIUpsellWindow.h"

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

class GUILevelUp;
class SkiGameManager;

class GUIAchievements : public engine::Behaviour {
public:
    enum class State : int32_t {
        Hidden = 0, Showing = 1, ShowingQui = 2, ShowingAchievementCompletion = 3, ShowingNewStar = 4,
        ShowingLevelUp = 5, ShowingLevelProgression = 6, AddingAchievement = 7, Idle = 8,
    };

    engine::Vector3 defaultScreenPos{0.5f, 0.5f, 9.f};
    engine::Vector3 titleScreenPos{0.35f, 0.5f, 9.f};
    engine::Ref<engine::GameObject> badgeNode;
    engine::Ref<GUIDropShadowText> levelNameText;
    engine::Ref<engine::GameObject> nextRank;
    engine::Ref<GUIStar> starPrefab;
    engine::Ref<engine::GameObject> starStartNode;
    float starSeparation = 1.5f;
    engine::Ref<engine::GameObject> comboLimitNode;
    engine::Ref<engine::GameObject> startingSkierStartNode;
    engine::Vector3 startingSkierSeparation{1.f, 0.f, 0.05f};
    // Shows the combo limit as a number where the multiplier has no display of its own.
    engine::Ref<GUIDropShadowText> comboLimitText;
    float checkAchievementsDelay = 2.f;
    float achievementCompletionShowDuration = 0.5f;
    engine::AudioClipRef achievementCompleteSound;
    float starBlingDuration = 0.5f;
    float levelProgressionShowDuration = 0.5f;
    engine::Ref<GUILevelUp> guiLevelUpPrefab;
    engine::Ref<GUIUpsellWindow> guiUpsellWindowPrefab;  // in a demo build, where no challenge is active
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<SkiGameManager> gameManager;  // over its title the screen stands apart; in a run its prompt closes it

    void Fields(engine::FieldVisitor& f) override;

    static GUIAchievements* Instance() { return s_instance.Get(); }

    void Show();
    void UpdateShow();
    void Hide();
    bool IsShowing() const { return m_state != State::Hidden; }
    bool AutoShow() const { return m_autoShow; }
    void UpdateAutoShow();
    State GetState() const { return m_state; }
    void SetState(State state);
    const std::vector<engine::Ref<GUIStar>>& Stars() const { return m_stars; }
    GUILevelUp* LevelUpPanel() const { return m_guiLevelUp.Get(); }

    void CheckNewAchievements();
    void CheckLevelUp();
    void CompleteAchievement(GUIAchievementEntry& entry);
    void UpdateLevelInfo();
    void UpdateLevelName();
    void UpdateStars();
    void UpdateScoreMultiplier();
    void UpdateStartingSkiers();
    void ShowAchievementListOrUpsellWindow();
    const std::vector<engine::Ref<engine::Behaviour>>& StartingSkierTiles() const { return m_guiStartingSkiers; }
    GUIUpsellWindow* UpsellWindow() const { return m_guiUpsellWindow.Get(); }

protected:
    void Awake() override { s_instance = this; }
    void OnEnable() override { m_state = State::Hidden; }
    void Start() override { BuildStartingSkierTiles(); }
    void Update() override;
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<GUIAchievements> s_instance;
    State m_state = State::Hidden;
    // Shows the screen with the list, level, stars and multiplier, entering `state`.
    void Open(State state);
    float m_stateTimer = 0.f;
    engine::Ref<GUIAchievementEntry> m_completingEntry;
    engine::Ref<GUIStar> m_completedStar;
    bool m_completingAchievements = false;
    bool m_autoShow = false;
    engine::Ref<engine::GameObject> m_badge;
    std::vector<engine::Ref<GUIStar>> m_stars;
    engine::Ref<engine::GameObject> m_comboLimit;
    const engine::GameObject* m_lastComboLimitPrefab = nullptr;
    int m_lastComboLimit = -1;
    engine::Ref<GUILevelUp> m_guiLevelUp;
    engine::Ref<GUIUpsellWindow> m_guiUpsellWindow;
    std::vector<engine::Ref<engine::Behaviour>> m_guiStartingSkiers;
    bool m_tilesBuilt = false;
    void BuildStartingSkierTiles();

    bool HasUnlitStar() const;
    void CollectOrContinue(bool refill);
    void ShowList(GUIAchievementList::ShowPosition position);
};

class GUIReward : public engine::Behaviour {
public:
    engine::AudioClipRef sound;
    void Fields(engine::FieldVisitor& f) override { f("sound", sound); }
};

class GUIRewardWindow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> content;
    engine::Vector3 offsetPerReward{0.f, -3.f, 0.f};
    engine::Ref<engine::GameObject> rewardNode;
    engine::Ref<GUIDropShadowText> descriptionText;
    engine::Ref<engine::GameObject> coinCountNode;
    engine::Ref<GUIDropShadowText> coinCountText;
    engine::Ref<GUITransitionAnimator> transitionAnimator;

    void Fields(engine::FieldVisitor& f) override;
    void Setup(engine::GameObject* reward, const std::string& description, float descriptionOffset, int rewardIndex);
};

class GUILevelUp : public engine::Behaviour {
public:
    struct QueuedReward {
        engine::GameObject* reward = nullptr;  // a GUIReward template, or none
        std::string description;
        int coins = 0;
        float descriptionOffset = 0.f;
        engine::Ref<GUIRewardWindow> guiRewardWindow;
    };

    engine::Ref<GUIDropShadowText> titleText;
    engine::Ref<GUIDropShadowText> levelNameText;
    engine::Ref<engine::GameObject> badgeNode;
    engine::AudioClipRef badgeSound;
    engine::Ref<GUIRewardWindow> rewardWindowPrefab;
    engine::Ref<GUITransitionAnimator> transitionAnimator;

    void Fields(engine::FieldVisitor& f) override;

    const std::vector<QueuedReward>& Rewards() const { return m_rewards; }
    // Seconds since the sequence began; it ends (and hides) at Duration().
    float Elapsed() const { return m_time; }
    float Duration() const;
    bool Finished() const { return m_finished; }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<QueuedReward> m_rewards;
    float m_time = 0.f;
    int m_step = 0;          // the next step of the timeline
    size_t m_reward = 0;     // the reward being shown
    float m_stepAt = 0.f;    // when the next step is due
    float m_coinTime = -1.f; // counting up coins while >= 0
    int m_coinStart = 0;
    bool m_finished = false;

    void QueueRewards(int level);
    void Finish();
};

ENGINE_ENUM(GUIAchievements::State, Hidden, Showing, ShowingQui, ShowingAchievementCompletion, ShowingNewStar,
            ShowingLevelUp, ShowingLevelProgression, AddingAchievement, Idle)
