#pragma once
// The single rank-level manager: the player's rank from the number of completed challenges, and the
// score multiplier in force, which carries the combo cap of the stunt manager.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"

#include <string>
#include <vector>

class LevelManager : public engine::Behaviour {
public:
    struct LevelDescriptor {
        int pointsToComplete = 3;  // completed challenges the level needs
        std::string name;          // locale key of the level's name
        engine::Ref<engine::GameObject> smallBadge;
        engine::Ref<engine::GameObject> largeBadge;
        engine::AudioClipRef levelUpSound;
        void Fields(engine::FieldVisitor& f) {
            f("name", name);
            f("pointsToComplete", pointsToComplete);
            f("smallBadge", smallBadge);
            f("largeBadge", largeBadge);
            f("levelUpSound", levelUpSound);
        }
    };
    struct ScoreMultiplier {
        int requiredLevel = 5;
        int maxCombo = 0;  // the combo cap
        engine::Ref<engine::GameObject> guiScoreMultiplier;
        engine::Ref<engine::GameObject> guiReward;
        void Fields(engine::FieldVisitor& f) {
            f("requiredLevel", requiredLevel);
            f("maxCombo", maxCombo);
            f("guiScoreMultiplier", guiScoreMultiplier);
            f("guiReward", guiReward);
        }
    };
    struct CoinBonus {
        int requiredLevel = 4;
        int coins = 100;
        engine::Ref<engine::GameObject> guiReward;
        void Fields(engine::FieldVisitor& f) {
            f("requiredLevel", requiredLevel);
            f("coins", coins);
            f("guiReward", guiReward);
        }
    };

    std::vector<LevelDescriptor> levelDescriptors;  // level 1 first
    std::vector<ScoreMultiplier> scoreMultipliers;  // rising required level
    std::vector<CoinBonus> coinBonuses;

    void Fields(engine::FieldVisitor& f) override {
        f("levelDescriptors", levelDescriptors);
        f("scoreMultipliers", scoreMultipliers);
        f("coinBonuses", coinBonuses);
    }
    void Validate(engine::FieldErrors& e) const override;

    static LevelManager* Instance() { return s_instance.Get(); }

    // 1-based.
    int CurrentLevel() const { return m_currentLevel; }
    int CurrentLevelPoints() const { return m_currentLevelPoints; }
    void SetCurrentLevelPoints(int points) { m_currentLevelPoints = points; }
    // None only without level data.
    const LevelDescriptor* CurrentLevelDescriptor() const;
    // None until the first Load finds one.
    const ScoreMultiplier* CurrentScoreMultiplier() const {
        const size_t i = size_t(m_currentScoreMultiplier);
        return m_currentScoreMultiplier >= 0 && i < scoreMultipliers.size() ? &scoreMultipliers[i] : nullptr;
    }
    void SetShowGUI(bool show) { m_showGUI = show; }
    bool ShowGUI() const { return m_showGUI; }
    // Level 1 with the completed-challenge count as points, then up while the points reach each
    // level's need; the multiplier is the last one whose required level is reached.
    void Load();
    void Load(int completedChallenges);

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<LevelManager> s_instance;
    int m_currentLevel = 1;
    int m_currentLevelPoints = 0;
    int m_currentScoreMultiplier = -1;  // index into scoreMultipliers
    bool m_showGUI = false;
};
