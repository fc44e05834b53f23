// The end of a run: the finish with its sting, the best distance and the high score, the pause
// before the challenge screen, the name entry, and the results screen with its board, its offer of
// more coins and its advert.
#include "core/SkiGameManager.h"

#include "core/SoundManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/GameState.h"
#include "persistence/ProfileLinks.h"
#include "platform/PlayerPrefs.h"
#include "persistence/GameStateKeys.h"
#include "platform/PrefKeys.h"

#include <cmath>

namespace {
ManagerLinks& Links() { return ManagerLinks::Get(); }

void SubmitDistance(float metres) {
    ProfileLinks::Get().scores.submit(statekeys::kBestDistance, int32_t(std::floor(metres)), nullptr);
}
}  // namespace

// Entering Finished. The best distance and the high score would otherwise wait in memory through
// the end-of-run screens, so the run's results are saved here.
void SkiGameManager::EndOfRunActions() {
    auto& links = Links();
    links.publisher.showFlyChest(false);
    links.scoring.authenticate();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySting(SoundManager::RandomClip(finishStingClips));
    links.scoring.hideCommentator();
    links.scoring.showAchievementList(false);
    ShowTransitions(panels.onFinishShowTransitions);
    HideTransitions(panels.onFinishHideTransitions);
    links.publisher.christmasScore(m_score);
    if (GameState::IsInstantiated()) {
        if (m_currentDistance > GameState::GetFloat(statekeys::kBestDistance)) {
            GameState::SetFloat(statekeys::kBestDistance, m_currentDistance);
            SubmitDistance(m_currentDistance);
        }
        if (GameState::IsHighScore(leaderboardId, m_score))
            m_highScoreEntry = GameState::AddHighScore(leaderboardId, platform::PlayerPrefs::GetString(prefkeys::kLastPlayerName, ""),
                                                       m_score, m_currentRank);
    }
    Save();
}

// ---------------------------------------------------------------- name entry

void SkiGameManager::EnterNameEntry() {
    if (m_highScoreEntry) {
        if (engine::GameObject* prefab = guiHighScorePrefab.Get()) {
            engine::GameObject* made = engine::Instantiate(*prefab, &transform());
            m_guiHighScore = made ? made->GetComponentInChildren<HighScorePanel>(true) : nullptr;
            if (HighScorePanel* panel = m_guiHighScore.Get()) {
                panel->gameManager = this;
                panel->SetHighScoreEntry(m_highScoreEntry);
            } else {
                engine::Debug::LogError("SkiGameManager: the high-score template has no name panel");
            }
        }
        Links().publisher.setAdManagerScore(int(m_highScoreEntry->score));
    }
    if (m_guiHighScore) {
        m_shownNameEntryContinueButton = false;
    } else {
        SetState(State::ShowingLeaderboard);
    }
}

void SkiGameManager::NameEntryFrameWork() {
    if (!m_shownNameEntryContinueButton && m_stateTimer >= 1.f) {
        m_shownNameEntryContinueButton = true;
        if (auto* prompt = dynamic_cast<ContinuePrompt*>(continueButton.Get())) {
            prompt->ShowWithCallback([this] { FinishNameEntry(); });
        } else {
            // Without a continue button nothing could ever confirm the name; the entry stands as made.
            engine::Debug::LogWarning("SkiGameManager: no continue button for the name entry; confirming it");
            FinishNameEntry();
        }
    } else if (!m_guiHighScore) {
        SetState(State::ShowingLeaderboard);
    }
}

void SkiGameManager::FinishNameEntry() {
    if (HighScorePanel* panel = m_guiHighScore.Get()) panel->Submit();
}

// ---------------------------------------------------------------- the results screen

bool SkiGameManager::ShowLeaderboardGUI() const {
    const LeaderboardPanel* board = m_guiLeaderboard.Get();
    return board && board->Showing();
}

void SkiGameManager::SetShowLeaderboardGUI(bool show) {
    auto& links = Links();
    LeaderboardPanel* board = m_guiLeaderboard.Get();
    // Over the title the board takes the place of the title's panel and start button.
    const bool overTitle = m_state == State::Title && board && board->Showing() != show;
    if (overTitle) {
        if (TransitionPanel* title = titleAnimator.Get()) {
            title->disallowDeactivate = true;
            show ? title->Hide() : title->Show();
        }
        show ? HideTransitions(panels.onQuitHideTransitions) : ShowTransitions(panels.onQuitHideTransitions);
    }
    if (!show) {
        if (board) board->Hide();
        links.publisher.hideMultipleRewards();
        return;
    }
    // The title's menu opens the board without counting a run's end or offering the last run's
    // coins again.
    const bool results = !TitleScreenActive();
    const int playEndTimes = platform::PlayerPrefs::GetInt(prefkeys::kPlayEndTimes, 1) + (results ? 1 : 0);
    if (results) platform::PlayerPrefs::SetInt(prefkeys::kPlayEndTimes, playEndTimes);
    // The offer of more coins needs a panel to make it in.
    CanShowMultipleRewards = results && CoinGetPlaying >= kMultipleRewardsMinCoins && CoinGetPlaying <= kMultipleRewardsMaxCoins && links.publisher.showMultipleRewards.Provided();
    const int multiple = CanShowMultipleRewards && playEndTimes % kTripleRewardsEveryEnds == 0 ? 3 : 2;
    if (CanShowMultipleRewards) links.publisher.showMultipleRewards(CoinGetPlaying, multiple);
    if (board) {
        board->SetOnScreenX(CanShowMultipleRewards ? 0.35f : 0.5f);
        board->Show();
    }
}

void SkiGameManager::EnterShowingLeaderboard() {
    auto& links = Links();
    const int resultsScreens = platform::PlayerPrefs::GetInt(prefkeys::kFirstShowFreeMapBtn, 0) + 1;
    platform::PlayerPrefs::SetInt(prefkeys::kFirstShowFreeMapBtn, resultsScreens);
    engine::Debug::LogF("FirstShowFreeMapBtn:{}", resultsScreens);
    if (LeaderboardPanel* board = m_guiLeaderboard.Get()) board->SetRecentEntry(m_highScoreEntry);
    SetShowLeaderboardGUI(true);
    ShowTransitions(panels.onShowLeaderboardShowTransitions);
    if (links.publisher.adManagerOpen()) links.publisher.showAdWall();
    adverts.OnResultsScreen();
}

void SkiGameManager::ShowingLeaderboardFrameWork() {
    if (LeaderboardPanel* board = m_guiLeaderboard.Get()) UpdateButtonPulsing(board->ScaleNode());
}

// The social platform answered: on a sign-in its boards get what they missed.
void SkiGameManager::OnAuthenticate(bool success) {
    if (!success) return;
    GameState::SubmitScores();
    if (GameState::IsInstantiated() && GameState::GetFloat(statekeys::kBestDistance) > 0.f)
        SubmitDistance(GameState::GetFloat(statekeys::kBestDistance));
}
