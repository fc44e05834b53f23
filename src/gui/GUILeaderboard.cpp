#include "gui/GUILeaderboard.h"

#include "core/BlackCharManager.h"

#include "core/SkiGameManager.h"
#include "gui/GUINumberText.h"

#include "engine/World.h"
#include "persistence/GameState.h"

void GUILeaderboardScore::Fields(engine::FieldVisitor& f) {
    f("nameText", nameText);
    f("scoreText", scoreText);
}

void GUILeaderboard::Fields(engine::FieldVisitor& f) {
    f("scorePrefab", scorePrefab);
    f("recentScorePrefab", recentScorePrefab);
    f("maxScores", maxScores);
    f("scoreStartPos", scoreStartPos);
    f("scoreSeparation", scoreSeparation);
    f("transitionAnimator", transitionAnimator);
    f("lastScoreWindow", lastScoreWindow);
    f("lastScoreText", lastScoreText);
    f("noScoresObject", noScoresObject);
    f("scaleNode", scaleNode);
    f("defaultName", defaultName);
}

void GUILeaderboard::Validate(engine::FieldErrors& e) const {
    e.Require(maxScores >= 0, "maxScores", "must not be negative");
}

void GUILeaderboard::Awake() { s_instance = this; }

void GUILeaderboard::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUILeaderboard::Show() {
    gameObject().SetActive(true);
    BuildBoard();
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (auto* window = lastScoreWindow.Get()) {
        // The last run's score stands in for a new entry, and not on the title's or shop's visits.
        const bool hide = m_recentEntry || !gm || gm->TitleScreenActive() || gm->ShowShop();
        window->SetActive(!hide);
        if (!hide)
            if (auto* text = lastScoreText.Get()) text->text = GroupedWholeNumber(gm->CurrentScore());
    }
    if (auto* animator = transitionAnimator.Get()) animator->Show();
    m_showing = true;
}

void GUILeaderboard::Hide() {
    if (auto* animator = transitionAnimator.Get()) animator->Hide();
    m_showing = false;
}

void GUILeaderboard::SetOnScreenX(float x) {
    if (auto* animator = transitionAnimator.Get()) animator->onScreenPos.x = x;
}

engine::Transform* GUILeaderboard::ScaleNode() {
    auto* node = scaleNode.Get();
    return node ? &node->transform() : nullptr;
}

void GUILeaderboard::BuildBoard() {
    for (auto& row : m_scores)
        if (auto* r = row.Get()) engine::DestroyImmediate(&r->gameObject());
    m_scores.clear();
    const SkiGameManager* gm = SkiGameManager::Instance();
    const std::vector<Profile::Entry>* entries =
        gm && GameState::IsInstantiated() ? GameState::GetHighScoreEntries(gm->leaderboardId) : nullptr;
    if (entries) {
        for (const Profile::Entry& entry : *entries) {
            if (int(m_scores.size()) >= maxScores || !entry) break;
            const bool recent = m_recentEntry && entry == m_recentEntry;
            const GUILeaderboardScore* prefab = (recent && recentScorePrefab) ? recentScorePrefab.Get() : scorePrefab.Get();
            if (!prefab) break;
            const engine::Vector3 at = scoreStartPos - engine::Vector3(0.f, scoreSeparation * float(m_scores.size()), 0.f);
            engine::GameObject* made = engine::Instantiate(prefab->gameObject(), &transform());
            auto* row = made ? made->GetComponent<GUILeaderboardScore>() : nullptr;
            if (!row) continue;
            made->transform().SetLocalPosition(at);
            made->transform().SetLocalScale(engine::Vector3(1.f));
            if (auto* text = row->nameText.Get()) text->text = entry->name.empty() ? defaultName : BlackCharManager::FixBlackChar(entry->name);
            if (auto* text = row->scoreText.Get()) text->text = GroupedWholeNumber(entry->score);
            m_scores.emplace_back(row);
        }
    }
    if (auto* none = noScoresObject.Get()) none->SetActive(m_scores.empty());
}
