// The real game scene, headless: the automatic player starts a run from the title with the start
// button, skis, ends the run, restarts through the results' restart button, and reports each run.
#include "app/AutoPlayer.h"
#include "AppFixture.h"
#include "core/SkiGameManager.h"
#include "items/Slope.h"
#include "player/Player.h"
#include "scoring/StuntManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;

using AutoPlayerTest = apptest::GameTest;

// Two short runs are driven frame by frame while handlers record state changes, spawns and
// takeoffs. The checks then compare that record, and the text the player printed, with what two
// complete runs must leave behind.
TEST_F(AutoPlayerTest, PlaysFromTheTitleThroughARestartIntoTheNextRun) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    SkiGameManager* gm = SkiGameManager::Instance();
    ASSERT_NE(gm, nullptr);

    std::vector<State> states;
    // Added after StartGame has returned, so the list holds only later changes; the Title expected
    // first below must therefore be entered while the world is being stepped.
    gm->OnStateChanged.Add(this, [&](State s) { states.push_back(s); });
    int spawns = 0;
    gm->OnPlayerSpawn.Add(this, [&](Player* p) {
        ++spawns;
        EXPECT_NE(p, nullptr);
    });

    app::AutoPlayer::Settings settings;
    settings.runs = 2;
    settings.runTimeLimit = 8.f;
    // The player's report goes to a temporary file so that it can be read back below. The test
    // opened the stream and closes it itself, after the last frame the player runs.
    std::FILE* out = std::tmpfile();
    app::AutoPlayer player(settings, out);
    float furthest = 0.f;
    bool jumped = false;
    auto onTakeoff = [&](Player*) { jumped = true; };
    Player::OnPlayerTakeoff.Add(this, onTakeoff);
    // 3600 frames of 1/60 second make one minute of game time. A player that never finishes runs
    // into this cap and fails the Done() check instead of hanging the test.
    for (int frame = 0; frame < 60 * 60 && !player.Done(); ++frame) {
        engine::World::Get().Step(1.f / 60.f);
        player.OnFrame();
        furthest = std::max(furthest, gm->CurrentDistance());
    }
    // The event is static and outlives this test, while the handler refers to the local flag. It
    // is removed before the next ASSERT, which returns from the function at once when it fails.
    Player::OnPlayerTakeoff.Remove(this);
    ASSERT_TRUE(player.Done());
    EXPECT_EQ(player.RunsDone(), 2);
    EXPECT_EQ(spawns, 2);
    EXPECT_TRUE(jumped);
    EXPECT_GT(furthest, 50.f);

    // True if the wanted states occur in this order, with others allowed in between. For Title,
    // Playing against Title, Spawning, Playing, i goes 0 to 1, stays, then reaches 2, the size of
    // the order. One recorded state advances i by one at most, so the second Spawning needs a
    // second entry of its own.
    auto seen = [&](std::vector<State> order) {
        size_t i = 0;
        for (State s : states)
            if (i < order.size() && s == order[i]) ++i;
        return i == order.size();
    };
    EXPECT_TRUE(seen({State::Title, State::Spawning, State::Playing, State::Finished, State::ShowingLeaderboard,
                      State::Restarting, State::Initialising, State::Spawning, State::Playing, State::Finished}));

    // After the writes the stream stands at its end; going back to the start is also what C
    // demands between writing to a stream and reading from it.
    std::rewind(out);
    char buffer[512] = {};
    std::string printed;
    while (std::fgets(buffer, sizeof buffer, out)) printed += buffer;
    std::fclose(out);
    EXPECT_NE(printed.find("run 1: distance "), std::string::npos) << printed;
    EXPECT_NE(printed.find("run 2: distance "), std::string::npos) << printed;
    EXPECT_NE(printed.find("ended: stopped by the automatic player"), std::string::npos) << printed;
    EXPECT_TRUE(engine::Application::QuitRequested());
    gm->OnStateChanged.Remove(this);
    gm->OnPlayerSpawn.Remove(this);
}

TEST_F(AutoPlayerTest, TouchingTheStartButtonStartsARunAndATapJumps) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    SkiGameManager* gm = SkiGameManager::Instance();
    ASSERT_NE(gm, nullptr);
    auto& world = engine::World::Get();
    // Step comes first so that the game sees a press made just before the call; BeginFrame then
    // ends that frame's presses.
    auto frame = [&] {
        world.Step(1.f / 60.f);
        engine::Input::BeginFrame();
    };
    for (int i = 0; i < 120; ++i) frame();
    ASSERT_EQ(gm->state(), State::Title);

    engine::GameObject* button = engine::GameObject::Find("/GUI/StartPanel/StartButton");
    ASSERT_NE(button, nullptr);
    // The button's place is worked out through the GUI camera, so the touch follows the button if
    // the layout moves it.
    const engine::Vector3 screen = gm->guiCamera->WorldToScreenPoint(button->transform().position());
    engine::Input::PointerDown(engine::Input::kMousePointer, engine::Vector2(screen.x, screen.y));
    frame();
    EXPECT_EQ(gm->state(), State::Spawning);
    engine::Input::PointerUp(engine::Input::kMousePointer, engine::Vector2(screen.x, screen.y));
    for (int i = 0; i < 300 && gm->state() != State::Playing; ++i) frame();
    ASSERT_EQ(gm->state(), State::Playing);
    for (int i = 0; i < 120; ++i) frame();

    int takeoffs = 0;
    // Counting starts only after two seconds of skiing, so earlier takeoffs are left out. The 1 +
    // 20 + 5 frames that follow may hold more than one, hence the check for at least one.
    Player::OnPlayerTakeoff.Add(this, [&](Player*) { ++takeoffs; });
    engine::Input::PointerDown(engine::Input::kMousePointer, engine::Vector2(100.f, 100.f));
    frame();
    EXPECT_EQ(Player::Instance()->LiftInput(), 1.f);
    for (int i = 0; i < 20; ++i) frame();
    engine::Input::PointerUp(engine::Input::kMousePointer, engine::Vector2(100.f, 100.f));
    for (int i = 0; i < 5; ++i) frame();
    Player::OnPlayerTakeoff.Remove(this);
    EXPECT_GE(takeoffs, 1);
    EXPECT_EQ(Player::Instance()->LiftInput(), 0.f);
}

}  // namespace

namespace {

// The run line gives the run's figures as they stood when it ended, though the challenges screen's
// promotion starts the stunts afresh before the results.
TEST_F(AutoPlayerTest, TheRunLineKeepsTheStuntPointsOfTheRunAfterAPromotionResetsThem) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    SkiGameManager* gm = SkiGameManager::Instance();
    app::AutoPlayer::Settings settings;
    settings.style = app::AutoPlayer::Style::Idle;
    settings.runTimeLimit = 3.f;
    std::FILE* out = std::tmpfile();
    app::AutoPlayer player(settings, out);
    // -1 means not taken yet, since 0 could be a real score. The points are read in the first
    // Finished frame, ahead of the reset in LevelUp.
    float atEnd = -1.f;
    bool scored = false, reset = false;
    for (int frame = 0; frame < 60 * 60 && !player.Done(); ++frame) {
        engine::World::Get().Step(1.f / 60.f);
        StuntManager* stunts = StuntManager::Instance();
        ASSERT_NE(stunts, nullptr);
        // Playing lasts many frames; the flag makes the score go in once.
        if (gm->state() == State::Playing && !scored) {
            stunts->AddScore(250.f, "", 2);
            scored = true;
        }
        if (gm->state() == State::Finished && atEnd < 0.f) atEnd = stunts->RunPoints();
        if (gm->state() == State::LevelUp && !reset) {
            // Done before the player's OnFrame, so from this frame on the player can no longer
            // read the run's points from the manager.
            stunts->Reset();  // as a promotion on the challenges screen does
            reset = true;
        }
        player.OnFrame();
    }
    std::fclose(out);
    ASSERT_TRUE(player.Done());
    ASSERT_TRUE(reset);
    // With 0 points the comparison below would pass even if the player had read them after the
    // reset.
    ASSERT_GT(atEnd, 0.f);
    ASSERT_EQ(player.Results().size(), 1u);
    EXPECT_FLOAT_EQ(player.Results()[0].stuntPoints, atEnd);
    EXPECT_GT(player.Results()[0].distance, 0.f);
    // int() cuts the fraction off: 512.8 is looked for as "stunt points 512", so a line rounded up
    // to 513 would not match.
    EXPECT_NE(player.LastLine().find("stunt points " + std::to_string(int(atEnd))), std::string::npos) << player.LastLine();
}

}  // namespace

namespace {

// A slope named for the automatic player is skied whether it is owned or not, although the title's
// start button opens the shop on a locked one.
TEST_F(AutoPlayerTest, SkisTheNamedSlopeEvenWhenItIsLocked) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    SkiGameManager* gm = SkiGameManager::Instance();
    std::vector<State> states;
    gm->OnStateChanged.Add(this, [&](State s) { states.push_back(s); });
    app::AutoPlayer::Settings settings;
    settings.runs = 1;
    settings.runTimeLimit = 3.f;
    settings.slope = "Slope_02";
    std::FILE* out = std::tmpfile();
    app::AutoPlayer player(settings, out);
    std::string skied;
    for (int frame = 0; frame < 60 * 60 && !player.Done(); ++frame) {
        engine::World::Get().Step(1.f / 60.f);
        // Read only while Playing, so a slope that is merely present on the title does not count;
        // the last reading is kept.
        if (gm->state() == State::Playing && Slope::Instance()) skied = Slope::Instance()->Name();
        player.OnFrame();
    }
    std::fclose(out);
    gm->OnStateChanged.Remove(this);
    EXPECT_TRUE(player.Done());
    EXPECT_EQ(player.RunsDone(), 1);
    EXPECT_EQ(skied, "Slope_02");
    // No Shop entry among the recorded changes shows that the run did not go by way of the shop.
    EXPECT_EQ(std::count(states.begin(), states.end(), State::Shop), 0);
}

}  // namespace
