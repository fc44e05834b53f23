#pragma once
// The single rank-level manager: the player's rank from the number of completed challenges.
#include "engine/Component.h"

#include <vector>

class LevelManager : public engine::Behaviour {
public:
    struct LevelDescriptor {
        int pointsToComplete = 1;  // completed challenges the level needs
        void Fields(engine::FieldVisitor& f) { f("pointsToComplete", pointsToComplete); }
    };

    std::vector<LevelDescriptor> levelDescriptors;

    void Fields(engine::FieldVisitor& f) override { f("levelDescriptors", levelDescriptors); }

    static LevelManager* Instance() { return s_instance.Get(); }

    // 1-based.
    int CurrentLevel() const { return m_currentLevel; }
    void SetShowGUI(bool show) { m_showGUI = show; }
    bool ShowGUI() const { return m_showGUI; }
    // Level 1 with the completed-challenge count as points, then up while the points reach each level's need.
    void Load();

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<LevelManager> s_instance;
    int m_currentLevel = 1;
    int m_points = 0;
    bool m_showGUI = false;
};
