// The game manager's states: predicates, the set-state operation, transitions, time scale, the state
// timer and the save points.
#include "SkiGameManagerFixture.h"

#include <cmath>
#include <functional>
#include <map>

using namespace gmtest;

namespace {

// A snapshot of the manager's predicates at one moment. Read and the table below fill it by
// position, and since each field is a bool, a change of order here compiles without complaint and
// silently shifts the meaning of both. Change all three places together.
struct Predicates {
    bool initialising, titleScreenActive, started, playing, paused, finished, notPlaying, showShop, showFreeMap,
        popupBuy, flyChest;
    // Compares field by field, so a field added later joins the check without further work here.
    bool operator==(const Predicates&) const = default;
};

// The order of the calls must match the order of the fields above.
Predicates Read(const SkiGameManager& m) {
    return {m.Initialising(), m.TitleScreenActive(), m.Started(),    m.Playing(),         m.Paused(),
            m.Finished(),     m.NotPlaying(),        m.ShowShop(),   m.ShowFreeMap(),     m.showingPopupBuy(),
            m.showingFlyChest()};
}

// The predicates neither exclude one another nor cover each state: ShowingLeaderboard is started,
// finished and not playing at once, while FreeMapSpawning answers false to all eleven, notPlaying
// included.
TEST_F(GameManagerTest, PredicatesOverEveryState) {
    //                                        init  title start play  pause fin  notPl shop  free  buy   chest
    const std::map<State, Predicates> expected = {
        {State::Initialising, {true, true, false, false, false, false, true, false, false, false, false}},
        {State::FadingIn, {true, true, false, false, false, false, true, false, false, false, false}},
        {State::Title, {false, true, false, false, false, false, true, false, false, false, false}},
        {State::Shop, {false, false, false, false, false, false, true, true, false, false, false}},
        {State::Spawning, {false, false, false, false, false, false, true, false, false, false, false}},
        {State::FreeMapSpawning, {false, false, false, false, false, false, false, false, false, false, false}},
        {State::Playing, {false, false, true, true, false, false, false, false, false, false, false}},
        {State::PopupBuy, {false, false, true, false, false, false, false, false, false, true, false}},
        {State::FlyChest, {false, false, true, false, false, false, false, false, false, false, true}},
        {State::Paused, {false, false, true, false, true, false, false, false, false, false, false}},
        {State::Finished, {false, false, true, false, false, true, false, false, false, false, false}},
        {State::LevelUp, {false, false, true, false, false, true, false, false, false, false, false}},
        {State::NameEntry, {false, false, true, false, false, true, false, false, false, false, false}},
        {State::ShowingLeaderboard, {false, false, true, false, false, true, true, false, false, false, false}},
        {State::Restarting, {false, false, true, false, false, true, true, false, false, false, false}},
        {State::Revive, {false, false, true, false, false, true, true, false, false, false, false}},
        {State::FreeMap, {false, false, true, false, false, true, true, false, true, false, false}},
    };
    // A map keeps one row per key, so a state listed twice would drop a row and bring the size to
    // 16 instead of 17.
    ASSERT_EQ(expected.size(), 17u);
    MakeManager();
    // The event comes after the state is stored and before the entry actions move on (NameEntry
    // passes straight to the results), so the listener sees each state itself.
    std::map<State, Predicates> seen;
    // Added before the loop below, so each forced state is announced to it. The timer must already
    // stand at zero when the event comes.
    gm->OnStateChanged.Add(this, [&](State s) {
        EXPECT_EQ(gm->state(), s);
        EXPECT_EQ(gm->StateTimer(), 0.f);
        // emplace keeps the first reading. ShowingLeaderboard, for one, is reached through
        // NameEntry as well as by its own row, and the repeat does not overwrite what was seen
        // before.
        seen.emplace(s, Read(*gm));
    });
    // States are forced in key order with no regard for what may follow what in play. The
    // comparison waits for the second loop, as entry actions may have moved the manager on by the
    // time SetState returns.
    for (const auto& [state, predicates] : expected) gm->SetState(state);
    for (const auto& [state, predicates] : expected) {
        // Stops the test with the state's name if it was not announced, before at() could throw
        // for the absent key.
        ASSERT_TRUE(seen.count(state)) << SkiGameManager::StateName(state);
        EXPECT_EQ(seen.at(state), predicates) << SkiGameManager::StateName(state);
    }
}

TEST_F(GameManagerTest, StartsInTheTitleAfterBuildingTheWorldOnce) {
    int builds = 0;
    ManagerLinks::Get().world.enable = [&] { ++builds; };
    std::vector<State> states;
    auto* go = engine::GameObject::Create("GameManager");
    // The component is added to an inactive object so that the listener is in place before the
    // enabling, which already raises the first Initialising event.
    go->SetActive(false);
    gm = go->AddComponent<SkiGameManager>();
    gm->OnStateChanged.Add(this, [&](State s) { states.push_back(s); });
    go->SetActive(true);
    Frame();
    Frame();
    // Initialising is entered twice below, yet the world is enabled a single time.
    EXPECT_EQ(builds, 1);
    // Entered at the enabling and again through the reset before the first frame.
    EXPECT_EQ((std::vector<State>{State::Initialising, State::Initialising, State::FadingIn, State::Title}), states);
}

// One row: the state to start from, the call to make, and the state and time scale that must
// follow.
struct TransitionCase {
    const char* name;
    State from;
    std::function<void(SkiGameManager&)> act;
    State expected;
    float timeScale;  // NaN: left as the case found it
};

TEST_F(GameManagerTest, TransitionTable) {
    // NaN cannot be mistaken for a real scale. It has to be recognised with isnan, because it
    // compares unequal even to itself.
    const float keep = std::nanf("");
    bool reviveShown = false;
    // With the offer switched on, the avalanche row ends in Revive. The flag set by the second
    // hook is checked once, after the whole table.
    ManagerLinks::Get().publisher.reviveOffered = [] { return true; };
    ManagerLinks::Get().publisher.showRevive = [&] { reviveShown = true; };
    const std::vector<TransitionCase> cases = {
        {"pause from playing", State::Playing, [](auto& m) { m.SetPaused(true); }, State::Paused, 0.f},
        {"pause outside playing", State::Title, [](auto& m) { m.SetPaused(true); }, State::Title, keep},
        {"resume", State::Paused, [](auto& m) { m.SetPaused(false); }, State::Playing, 1.f},
        {"resume outside pause", State::Playing, [](auto& m) { m.SetPaused(false); }, State::Playing, keep},
        {"popup buy", State::Playing, [](auto& m) { m.SetShowingPopupBuy(true); }, State::PopupBuy, 0.f},
        {"popup buy outside playing", State::Paused, [](auto& m) { m.SetShowingPopupBuy(true); }, State::Paused, keep},
        {"popup buy closed", State::PopupBuy, [](auto& m) { m.SetShowingPopupBuy(false); }, State::Paused, 0.f},
        {"fly chest from any state", State::Title, [](auto& m) { m.SetShowingFlyChest(true); }, State::FlyChest, 0.f},
        {"fly chest closed", State::FlyChest, [](auto& m) { m.SetShowingFlyChest(false); }, State::Paused, 0.f},
        {"shop from title", State::Title, [](auto& m) { m.SetShowShop(true); }, State::Shop, keep},
        {"shop while playing", State::Playing, [](auto& m) { m.SetShowShop(true); }, State::Playing, keep},
        {"shop closed to title", State::Title,
         [](auto& m) {
             // Opening and closing belong to one row because the way out depends on where the shop
             // was opened: from the title it returns there and leaves the time scale alone.
             m.SetShowShop(true);
             m.SetShowShop(false);
         },
         State::Title, keep},
        {"shop from results closes to a restart", State::ShowingLeaderboard,
         [](auto& m) {
             // Opened from the results, the same pair of calls ends in Initialising with the time
             // scale back at 1.
             m.SetShowShop(true);
             m.SetShowShop(false);
         },
         State::Initialising, 1.f},
        {"free map from title", State::Title, [](auto& m) { m.SetShowFreeMap(true); }, State::FreeMap, keep},
        {"free map closed", State::FreeMap, [](auto& m) { m.SetShowFreeMap(false); }, State::Title, keep},
        {"start skiing from any state", State::Shop, [](auto& m) { m.StartSkiing(); }, State::Spawning, keep},
        {"free-slope start", State::Title, [](auto& m) { m.ADStartSkiing(0); }, State::FreeMapSpawning, keep},
        {"revive offered", State::Playing, [](auto& m) { m.OnPlayerHitByAvalanche(*PlayerForm::Current()); },
         State::Revive, 0.f},
        {"revive granted", State::Revive, [](auto& m) { m.buyThenFuhuo(); }, State::Playing, keep},
        {"revive to playing", State::Revive, [](auto& m) { m.ReviveToPlaying(); }, State::Playing, 1.f},
        {"finish", State::Revive, [](auto& m) { m.toFinish(); }, State::Finished, keep},
        {"restart to the title waits", State::ShowingLeaderboard, [](auto& m) { m.Restart(SkiGameManager::RestartMode::Title); },
         State::Restarting, keep},
        {"quick restarts reset at once", State::ShowingLeaderboard,
         [](auto& m) { m.Restart(SkiGameManager::RestartMode::QuickSki); }, State::Initialising, 1.f},
    };
    MakeManager();
    StartPlaying();
    for (const auto& c : cases) {
        // Every case starts from a run in progress, so forms and timers are those of a run.
        if (!PlayerForm::Current() && gm->state() != State::Playing) {
            // A case may leave no player form behind, and the avalanche row dereferences the
            // current one. The assertion ends the whole test if no new run comes up, since later
            // rows would have nothing to act on.
            gm->Restart(SkiGameManager::RestartMode::QuickSki);
            ASSERT_TRUE(RunUntil(State::Playing)) << c.name;
        }
        gm->SetState(c.from);
        // Set after the starting state is entered, so nothing done on that entry can pass for the
        // action's effect. The value 0.5 differs from both scales the rows ask for, 0 and 1, so an
        // untouched scale can be told apart.
        engine::Time::SetTimeScale(0.5f);
        c.act(*gm);
        EXPECT_EQ(SkiGameManager::StateName(gm->state()), std::string(SkiGameManager::StateName(c.expected))) << c.name;
        // For example, "pause from playing" must end at 0, while "pause outside playing" holds NaN
        // and so must still show 0.5.
        const float expectedScale = std::isnan(c.timeScale) ? 0.5f : c.timeScale;
        EXPECT_EQ(engine::Time::timeScale(), expectedScale) << c.name;
        // The next case may have to run frames to reach Playing and must not inherit this case's
        // scale.
        engine::Time::SetTimeScale(1.f);
    }
    EXPECT_TRUE(reviveShown);
}

TEST_F(GameManagerTest, ListenerThatMovesOnRunsOnlyTheLaterStatesEntryActions) {
    MakeManager();
    ASSERT_TRUE(RunUntil(State::Title));
    const int restarts = gm->NumRestarts();
    // Calls SetState from inside the event of an outer SetState. It answers Spawning alone, so the
    // nested Restarting event does not set off another change.
    gm->OnStateChanged.Add(this, [&](State s) {
        if (s == State::Spawning) gm->SetState(State::Restarting);
    });
    gm->SetState(State::Spawning);
    EXPECT_EQ(gm->state(), State::Restarting);
    // Exactly one more restart shows that Restarting's entry ran once, not again when the outer
    // call resumed.
    EXPECT_EQ(gm->NumRestarts(), restarts + 1);
    // Spawning's own entry (the buff offer's run count) did not run after the listener moved on.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("ShowBUFF"));
}

TEST_F(GameManagerTest, StateTimerRunsOnRealTimeWhileGameTimeStands) {
    MakeManager();
    StartPlaying();
    gm->toFinish();
    // With game time stopped, the passage of 1.9 seconds below can come from real time alone.
    // Finished still holds at 1.9 and has ended by 2.1.
    engine::Time::SetTimeScale(0.f);
    Run(1.9f);
    EXPECT_EQ(gm->state(), State::Finished);
    EXPECT_NEAR(gm->StateTimer(), 1.9f, 0.02f);
    Run(0.2f);
    // On past the challenge screen and the name entry, which have nothing to show.
    EXPECT_EQ(gm->state(), State::ShowingLeaderboard);

    gm->Restart(SkiGameManager::RestartMode::Title);
    // Stopped once more after the restart call, so the second wait is also measured without game
    // time. It is still on at 0.45 seconds and over by 0.55.
    engine::Time::SetTimeScale(0.f);
    Run(0.45f);
    EXPECT_EQ(gm->state(), State::Restarting);
    Run(0.1f);
    // How far the manager gets in the last tenth of a second is left open. Initialising() also
    // covers FadingIn, so the three states up to the title are accepted.
    EXPECT_TRUE(gm->Initialising() || gm->state() == State::Title);
}

TEST_F(GameManagerTest, SavePoints) {
    MakeManager();
    StartPlaying();
    struct SaveCase {
        State state;
        bool saves;
    };
    // Finished saves too: the run's best distance and high score must not wait for the next save point.
    const std::vector<SaveCase> cases = {{State::Title, true},    {State::Paused, true},    {State::Restarting, true},
                                         {State::Finished, true}, {State::Spawning, false}, {State::Playing, false},
                                         {State::LevelUp, false}, {State::Shop, false}};
    for (const auto& c : cases) {
        // Adding one makes the value differ from the stored one each time, so the profile has
        // unsaved changes before the state is entered. No frames run in this loop, so no state
        // timer can move the manager on.
        GameState::SetInt("probe", GameState::GetInt("probe") + 1);
        ASSERT_TRUE(GameState::PersistentProfile()->IsModified());
        gm->SetState(c.state);
        EXPECT_EQ(!GameState::PersistentProfile()->IsModified(), c.saves) << SkiGameManager::StateName(c.state);
        // Clears the change left by states that do not save, so the next modified flag comes from
        // that case's own write.
        GameState::Save();
    }
}

TEST_F(GameManagerTest, ApplicationPauseSavesAndPausesARun) {
    MakeManager();
    ASSERT_TRUE(RunUntil(State::Title));
    // An unsaved value for the pause to write out. In the title there is no run to pause, so the
    // state stays as it is.
    GameState::SetInt("probe", 7);
    engine::World::Get().ApplicationPause(true);
    EXPECT_EQ(gm->state(), State::Title);
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
    engine::World::Get().ApplicationPause(false);

    StartPlaying();
    engine::World::Get().ApplicationPause(true);
    EXPECT_EQ(gm->state(), State::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(GameManagerTest, TitleEntryWithoutTheFirstTutorialKeySkipsTheFirstVisitWork) {
    std::vector<std::string> events;
    // Hooked up before the manager is made, so events sent during the start are caught too.
    ManagerLinks::Get().publisher.sendEvent = [&](const std::string& name, int) { events.push_back(name); };
    MakeManager();
    ASSERT_TRUE(RunUntil(State::Title));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(gm->count, 0);

    GameState::SetInt("tut_None", 1);
    // Entered twice with the key present, yet one event and a count of 1 follow: the first-visit
    // work is done once and not repeated on the next entry.
    gm->SetState(State::Title);
    gm->SetState(State::Title);
    EXPECT_EQ(events, std::vector<std::string>{"load_Game_Count"});
    EXPECT_EQ(gm->count, 1);
}

}  // namespace
