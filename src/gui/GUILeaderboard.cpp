/*
 * Lists the scores of one slope's board and lets the player page through the slopes. Show() takes
 * a fresh list of slopes and starts at the current one; the arrows move the index from there. Both
 * end in BuildBoard(), which removes the old rows and makes new ones from the saved game state.
 * The list of slopes may be empty while the index is 0, so code that reads a slope checks the
 * index against the list's size first.
 */
#include "gui/GUILeaderboard.h"

#include "core/BlackCharManager.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "gui/GUINumberText.h"
#include "scoring/LevelManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/GameState.h"

#include <algorithm>

void GUILeaderboardScore::Fields(engine::FieldVisitor& f) {
    f("nameText", nameText);
    f("scoreText", scoreText);
    f("badgeNode", badgeNode);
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
    f("titleText", titleText);
    f("badgeScale", badgeScale);
    f("leftButton", leftButton);
    f("rightButton", rightButton);
    f("onlineLeaderboardPanel", onlineLeaderboardPanel);
    f("gameManager", gameManager);
}

void GUILeaderboard::Validate(engine::FieldErrors& e) const {
    // Zero is allowed: the board then makes no rows and shows the object for an empty board.
    e.Require(maxScores >= 0, "maxScores", "must not be negative");
}

void GUILeaderboard::Awake() {
    s_instance = this;
    isShowOnline = true;
    if (auto* left = leftButton.Get()) left->OnClick.Add(this, &GUILeaderboard::SelectPreviousSlope);
    if (auto* right = rightButton.Get()) right->OnClick.Add(this, &GUILeaderboard::SelectNextSlope);
}

void GUILeaderboard::OnDestroy() {
    // Clears the shared reference only if it still points here, so a board that woke later and
    // took it over stays registered.
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUILeaderboard::Show() {
    gameObject().SetActive(true);
    auto& items = ManagerLinks::Get().items;
    // Without a provider the list is empty, both arrows are hidden and BoardId() falls back to the
    // game manager's board.
    m_slopes = items.slopeBoards.Provided() ? items.slopeBoards() : std::vector<SlopeBoardInfo>();
    m_currentSlopeIndex = items.currentSlopeIndex();
    engine::Debug::LogF("m_currentSlopeIndex:{}", m_currentSlopeIndex);
    // A locked slope (a trial, or one the sign shows for sale) has no board of the player's to open on.
    if (m_currentSlopeIndex < 0 || m_currentSlopeIndex >= int(m_slopes.size()) || !m_slopes[size_t(m_currentSlopeIndex)].unlocked)
        m_currentSlopeIndex = 0;
    // Needs the index settled above, as the title, the arrows and the rows all follow from it.
    BuildBoard();
    const SkiGameManager* gm = gameManager.Get();
    if (auto* window = lastScoreWindow.Get()) {
        // The last run's score stands in for a new entry, and not on the title's or shop's visits.
        const bool hide = m_recentEntry || !gm || gm->TitleScreenActive() || gm->ShowShop();
        window->SetActive(!hide);
        if (!hide)
            if (auto* text = lastScoreText.Get()) text->text = GroupedWholeNumber(gm->CurrentScore());
    }
    if (auto* animator = transitionAnimator.Get()) animator->Show();
    m_showing = true;
    if (auto* online = onlineLeaderboardPanel.Get()) online->SetActive(isShowOnline);
}

void GUILeaderboard::Hide() {
    if (auto* animator = transitionAnimator.Get()) animator->Hide();
    m_showing = false;
    // Back to the default, so the next Show() brings the online panel up again even if it was
    // switched off for this visit.
    isShowOnline = true;
}

void GUILeaderboard::SetOnScreenX(float x) {
    if (auto* animator = transitionAnimator.Get()) animator->onScreenPos.x = x;
}

engine::Transform* GUILeaderboard::ScaleNode() {
    auto* node = scaleNode.Get();
    return node ? &node->transform() : nullptr;
}

namespace {
// Bundles kept in the slope set have no board of their own.
bool IsBundle(const std::string& name) { return name == "Product_ThreeMap" || name == "Product_ThreeMap1"; }
}  // namespace

// Walks from the neighbour of `from` in the direction of `step` to the first slope that is
// unlocked, is no bundle and has a board, or gives -1 at the end of the list; it does not wrap
// round. From 1 with step +1, where slope 2 is locked and slope 3 is open, it gives 3. `step` must
// not be 0, or the search could stay on one slope for ever.
int GUILeaderboard::NextSelectable(int from, int step) const {
    for (int i = from + step; i >= 0 && i < int(m_slopes.size()); i += step) {
        const SlopeBoardInfo& slope = m_slopes[size_t(i)];
        if (slope.unlocked && !IsBundle(slope.name) && !slope.leaderboardId.empty()) return i;
    }
    return -1;
}

void GUILeaderboard::SelectPreviousSlope() {
    // On -1 nothing changes: the index and the rows stay as they are.
    if (const int i = NextSelectable(m_currentSlopeIndex, -1); i >= 0) {
        m_currentSlopeIndex = i;
        BuildBoard();
    }
}

void GUILeaderboard::SelectNextSlope() {
    if (const int i = NextSelectable(m_currentSlopeIndex, +1); i >= 0) {
        m_currentSlopeIndex = i;
        BuildBoard();
    }
}

std::string GUILeaderboard::BoardId() const {
    // A slope without a board id, or an index outside the list, falls back to the game manager's
    // board.
    if (m_currentSlopeIndex >= 0 && m_currentSlopeIndex < int(m_slopes.size()) &&
        !m_slopes[size_t(m_currentSlopeIndex)].leaderboardId.empty())
        return m_slopes[size_t(m_currentSlopeIndex)].leaderboardId;
    const SkiGameManager* gm = gameManager.Get();
    return gm ? gm->leaderboardId : std::string();
}

// The badge of the level the entry was made at, clamped to the levels that exist.
void GUILeaderboard::AddBadge(GUILeaderboardScore& row, int rank) const {
    engine::GameObject* node = row.badgeNode.Get();
    const LevelManager* levels = LevelManager::Instance();
    // The test for an empty list also protects the clamp below, whose upper bound would otherwise
    // be -1.
    if (!node || !levels || levels->levelDescriptors.empty()) return;
    const int last = int(levels->levelDescriptors.size()) - 1;
    // Ranks count from 1 and descriptors from 0. With ten levels, rank 1 gives the first
    // descriptor, rank 0 is raised to the first too, and rank 14 is lowered to the tenth.
    const auto& level = levels->levelDescriptors[size_t(std::clamp(rank - 1, 0, last))];
    // The large badge stands in where a level has no small one.
    const engine::GameObject* badge = level.smallBadge ? level.smallBadge.Get() : level.largeBadge.Get();
    engine::GameObject* made = badge ? engine::Instantiate(*badge, &node->transform()) : nullptr;
    if (!made) return;
    made->transform().SetLocalPosition(engine::Vector3(0.f));
    made->transform().SetLocalScale(engine::Vector3(badgeScale));
}

// Can run again at any time, since it drops the rows of the previous build before making new ones.
// The title is left alone when no slope is selected.
void GUILeaderboard::BuildBoard() {
    engine::Debug::LogF("m_SlopesLength:{}", m_slopes.size());
    engine::Debug::LogF("m_Slopesm_currentSlopeIndex:{}", m_currentSlopeIndex);
    if (m_currentSlopeIndex >= 0 && m_currentSlopeIndex < int(m_slopes.size())) {
        const SlopeBoardInfo& slope = m_slopes[size_t(m_currentSlopeIndex)];
        if (auto* title = titleText.Get()) {
            title->text = LocaleManager::Text(slope.titleKey);
            title->transform().SetLocalScale(engine::Vector3(slope.titleScale));
        }
    }
    // An arrow shows only when its click would find a slope, by the same search the click uses.
    if (auto* left = leftButton.Get()) left->gameObject().SetActive(NextSelectable(m_currentSlopeIndex, -1) >= 0);
    if (auto* right = rightButton.Get()) right->gameObject().SetActive(NextSelectable(m_currentSlopeIndex, +1) >= 0);
    for (auto& row : m_scores)
        if (auto* r = row.Get()) engine::DestroyImmediate(&r->gameObject());
    m_scores.clear();
    // Null while no game state exists; the board is then built without rows.
    const std::vector<Profile::Entry>* entries = GameState::IsInstantiated() ? GameState::GetHighScoreEntries(BoardId()) : nullptr;
    if (entries) {
        for (const Profile::Entry& entry : *entries) {
            // Entries are taken in the order the board stores them, and the first empty one ends
            // the list.
            if (int(m_scores.size()) >= maxScores || !entry) break;
            const bool recent = m_recentEntry && entry == m_recentEntry;
            // The recent entry gets its own look only if a prefab for it is set; otherwise it is
            // drawn like the others.
            const GUILeaderboardScore* prefab = (recent && recentScorePrefab) ? recentScorePrefab.Get() : scorePrefab.Get();
            if (!prefab) break;
            // Each row hangs below those already made: with a start at y 2 and a separation of
            // 0.5, the third row has two before it and sits at y 1.
            const engine::Vector3 at = scoreStartPos - engine::Vector3(0.f, scoreSeparation * float(m_scores.size()), 0.f);
            engine::GameObject* made = engine::Instantiate(prefab->gameObject(), &transform());
            auto* row = made ? made->GetComponent<GUILeaderboardScore>() : nullptr;
            if (!row) continue;
            made->transform().SetLocalPosition(at);
            made->transform().SetLocalScale(engine::Vector3(1.f));
            // The word filter is applied again for display, and its result goes only into the row,
            // not back into the entry.
            if (auto* text = row->nameText.Get()) text->text = entry->name.empty() ? defaultName : BlackCharManager::FixBlackChar(entry->name);
            if (auto* text = row->scoreText.Get()) text->text = GroupedWholeNumber(entry->score);
            AddBadge(*row, entry->rank);
            // The next build destroys just the rows kept in this list, so a row has to be added to
            // be cleaned up.
            m_scores.emplace_back(row);
        }
    }
    // Tests the rows made, not the entries, so it also covers a missing game state, a missing
    // board and a missing prefab.
    if (auto* none = noScoresObject.Get()) none->SetActive(m_scores.empty());
}
