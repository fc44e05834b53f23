#pragma once
// The results board: the five best scores of a slope's board with each entry's rank badge, the entry
// just made highlighted, and the last run's score while no new entry was made. It opens on the
// equipped slope; its arrows step to the other unlocked slopes' boards. It slides in with the results
// screen, and from the title's leaderboard button.
#include "core/ManagerLinks.h"
#include "core/RunPanels.h"
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"

#include <string>
#include <vector>

// One row of the board.
class GUILeaderboardScore : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> nameText;
    engine::Ref<engine::TextMesh> scoreText;
    engine::Ref<engine::GameObject> badgeNode;  // where the rank badge goes

    void Fields(engine::FieldVisitor& f) override;
};

class GUILeaderboard : public LeaderboardPanel {
public:
    engine::Ref<GUILeaderboardScore> scorePrefab;        // an ordinary row
    engine::Ref<GUILeaderboardScore> recentScorePrefab;  // the row of the entry just made
    int maxScores = 5;
    engine::Vector3 scoreStartPos{0.f};
    float scoreSeparation = 1.5f;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<engine::GameObject> lastScoreWindow;
    engine::Ref<engine::TextMesh> lastScoreText;
    engine::Ref<engine::GameObject> noScoresObject;
    engine::Ref<engine::GameObject> scaleNode;
    std::string defaultName = "noname";
    engine::Ref<engine::TextMesh> titleText;  // the slope's name
    float badgeScale = 0.5f;
    engine::Ref<GUIButton> leftButton, rightButton;  // previous and next slope
    // The online board's entry point: shown when the board opens on the results, not from the menu.
    engine::Ref<engine::GameObject> onlineLeaderboardPanel;
    static inline bool isShowOnline = true;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static GUILeaderboard* Instance() { return s_instance.Get(); }

    void Show() override;
    void Hide() override;
    bool Showing() const override { return m_showing; }
    void SetRecentEntry(Profile::Entry entry) override { m_recentEntry = std::move(entry); }
    const Profile::Entry& RecentEntry() const { return m_recentEntry; }
    void SetOnScreenX(float x) override;
    engine::Transform* ScaleNode() override;
    // The rows shown, best first.
    const std::vector<engine::Ref<GUILeaderboardScore>>& Rows() const { return m_scores; }
    // The nearest unlocked slope before or after the one shown; nothing changes without one.
    void SelectPreviousSlope();
    void SelectNextSlope();
    int CurrentSlopeIndex() const { return m_currentSlopeIndex; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUILeaderboard> s_instance;
    std::vector<engine::Ref<GUILeaderboardScore>> m_scores;
    Profile::Entry m_recentEntry;
    bool m_showing = false;
    std::vector<SlopeBoardInfo> m_slopes;
    int m_currentSlopeIndex = 0;

    void BuildBoard();
    // The board's id: the slope shown, or the game manager's while no slope is known.
    std::string BoardId() const;
    // The nearest index from `from` in `step` direction whose slope has a board to show; -1 without one.
    int NextSelectable(int from, int step) const;
    void AddBadge(GUILeaderboardScore& row, int rank) const;
};
