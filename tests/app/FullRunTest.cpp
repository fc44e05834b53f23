// Whole runs of the real game scene, headless: the automatic player skis until the avalanche
// catches the skier, goes through the end-of-run screens and restarts; what the runs earned is on
// disk afterwards, also when the game is stopped by a signal.
#include "app/AutoPlayer.h"
#include "AppFixture.h"
#include "core/SkiGameManager.h"
#include "gui/GUIDistance.h"
#include "gui/GUINumberText.h"
#include "gui/GUIStatSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;

class FullRunTest : public apptest::GameTest {
protected:
    // The profile as the next start of the game would find it.
    static void LoadFromDisk() {
        engine::World::Shutdown();
        Forget();
        GameState::Synchronise();
        ASSERT_TRUE(GameState::IsInstantiated());
    }
};

TEST_F(FullRunTest, RunsEndByTheCatchAndTheirResultsAreOnDisk) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    SkiGameManager* gm = SkiGameManager::Instance();
    ASSERT_NE(gm, nullptr);

    std::vector<State> states;
    std::vector<float> distances;
    std::vector<std::string> summaries;  // the distance line of the results' run summary
    std::vector<std::string> shownDistances;  // the HUD's distance when the run finished
    const GUIDistance* hudDistance = engine::FindObjectOfType<GUIDistance>();
    ASSERT_NE(hudDistance, nullptr);
    int caught = 0;
    gm->OnStateChanged.Add(this, [&](State s) {
        states.push_back(s);
        if (s == State::Finished) {
            distances.push_back(gm->CurrentDistance());
            const GUIDropShadowText* text = hudDistance->distanceText.Get();
            shownDistances.push_back(text ? text->Text() : "no text");
        }
        if (s == State::ShowingLeaderboard) {
            const GUIStatSummary* summary = GUIStatSummary::Instance();
            const GUIStatEntry* line = summary ? summary->distanceEntry.Get() : nullptr;
            summaries.push_back(!summary ? "no summary" : !summary->IsShowing() ? "not showing" : !line || !line->valueText ? "no line" : line->valueText->Text());
        }
        // A pickup in each run, as a coin on the slope would give.
        if (s == State::Playing) gm->IncrementCollectableCount(2);
    });
    gm->OnDieByAvalanche.Add(this, [&](Player*) { ++caught; });

    app::AutoPlayer::Settings settings;
    settings.runs = 2;
    std::FILE* out = std::tmpfile();
    app::AutoPlayer player(settings, out);
    PlayUntilDone(player, 45 * 60 * 20);
    std::fclose(out);
    ASSERT_TRUE(player.Done());
    EXPECT_FALSE(player.GaveUp());
    EXPECT_EQ(player.RunsDone(), 2);
    EXPECT_EQ(caught, 2);
    ASSERT_EQ(distances.size(), 2u);
    EXPECT_GT(*std::max_element(distances.begin(), distances.end()), 0.f);
    // The HUD followed the run the scene gave it while it showed (it is put away during the run).
    ASSERT_EQ(shownDistances.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GT(std::atof(shownDistances[i].c_str()), 0.0) << shownDistances[i];
        EXPECT_LE(std::atof(shownDistances[i].c_str()), std::floor(distances[i])) << shownDistances[i];
    }
    // The results tell how far each run went.
    ASSERT_EQ(summaries.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(summaries[i].starts_with(GroupedWholeNumber(distances[i]))) << summaries[i];

    // Every screen of the end of a run, then through the restart into the next run.
    auto seenInOrder = [&](const std::vector<State>& order) {
        size_t i = 0;
        for (State s : states)
            if (i < order.size() && s == order[i]) ++i;
        return i == order.size();
    };
    EXPECT_TRUE(seenInOrder({State::Title, State::Spawning, State::Playing, State::Finished, State::LevelUp, State::NameEntry,
                             State::ShowingLeaderboard, State::Restarting, State::Initialising, State::Spawning,
                             State::Playing, State::Finished, State::ShowingLeaderboard}));
    // The coins picked up along the slope are kept, beside what the end of each run gives.
    const int coins = GameState::CoinCount();
    EXPECT_GT(coins, 4);
    gm->OnStateChanged.Remove(this);
    gm->OnDieByAvalanche.Remove(this);

    // The results were saved as they came: nothing waits for the game to close.
    LoadFromDisk();
    EXPECT_EQ(GameState::GetFloat("best_distance"), *std::max_element(distances.begin(), distances.end()));
    EXPECT_EQ(GameState::CoinCount(), coins);
    const auto* board = GameState::GetHighScoreEntries("high_scores");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->size(), 2u);
    // What the runs did is in the saved statistics: the distance of both runs, on whatever forms.
    const float both = distances[0] + distances[1];
    // (Each run's first stretch starts where the skier is spawned, a few metres past the start line.)
    const float travelled = float(GameState::GetStatTotal("travel", ""));
    EXPECT_LE(travelled, both);
    EXPECT_GE(travelled, both * 0.97f);
    EXPECT_GE(GameState::GetStatSessionMax("travel", ""), int(std::min(distances[0], distances[1])) - 5);
}

TEST_F(FullRunTest, AStopSignalSavesTheGameBeforeTheProcessEnds) {
    app::Options options = GameOptions();
    options.frames = 45 * 60 * 10;
    app::AutoPlayer::Settings settings;
    std::FILE* out = std::tmpfile();
    auto player = std::make_shared<app::AutoPlayer>(settings, out);
    bool signalled = false;
    int coinsAtSignal = -1;
    app::SetHeadlessObserver([&](int) {
        player->OnFrame();
        SkiGameManager* gm = SkiGameManager::Instance();
        if (signalled || !gm || gm->state() != State::Playing || gm->StateTimer() < 2.f) return;
        // Coins picked up in the middle of a run, not saved by anything yet.
        gm->IncrementCollectableCount(7);
        ASSERT_TRUE(GameState::PersistentProfile()->IsModified());
        coinsAtSignal = GameState::CoinCount();
        signalled = true;
        std::raise(SIGTERM);
    });
    EXPECT_EQ(app::RunHeadless(options), 0);
    std::fclose(out);
    ASSERT_TRUE(signalled);
    std::signal(SIGTERM, SIG_DFL);
    LoadFromDisk();
    EXPECT_EQ(GameState::CoinCount(), coinsAtSignal);
}

}  // namespace
