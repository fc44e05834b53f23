// Run control: the start and the spawns, the score, the catch with its second chance and revive,
// the coin doubling and the fly chest on their clocks, and the restarts that rebuild the world.
#include "SkiGameManagerFixture.h"

#include "engine/input/Input.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/render/MeshRenderer.h"

#include <set>
#include <string>
#include <vector>

using namespace gmtest;
using RestartMode = SkiGameManager::RestartMode;

namespace {

// Places the form at an absolute x and tells the manager nothing: distance and score follow on the
// next frame. A form must be current, so call it only once a run is playing.
void MoveForm(float x) {
    PlayerForm::Current()->transform().SetPosition(engine::Vector3(x, 0.f, 0.f));
}

TEST_F(GameManagerTest, TheStartingSkierSpawnsAfterItsDelayOnGameTime) {
    startingSkier.animal = animalTemplate;
    // Shorter than the fixture's skier delay of 1 second, so there is a moment when the animal is
    // out and the skier is not.
    startingSkier.animalSpawnDelay = 0.25f;
    startingSkier.animalOffset = engine::Vector3(3.f, 0.f, 0.f);
    int spawns = 0;
    engine::GameObject* hat = engine::GameObject::Create("Hat", &templates->transform());
    MakeManager([&](SkiGameManager& m) { m.playerDefaultAttachmentPrefab = hat; });
    // The starting skier wears the default attachment before anyone hears of it.
    size_t attachedAtSpawn = 0;
    gm->OnPlayerSpawn.Add(this, [&](Player*) {
        ++spawns;
        attachedAtSpawn = static_cast<StandInForm*>(PlayerForm::Current())->attached.size();
    });
    ASSERT_TRUE(RunUntil(State::Title));
    gm->StartSkiing();
    EXPECT_EQ(gm->state(), State::Spawning);
    // Half a second lies between the two delays, 0.25 for the animal and 1 for the skier.
    Run(0.5f);
    // The leading slash limits the search to root objects, so the template of the same name under
    // Templates is not found in place of the spawned copy.
    engine::GameObject* animal = engine::GameObject::Find("/Penguin");
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->transform().position(), gm->StartPos() + engine::Vector3(3.f, 0.f, 0.f));
    // Game time stands while the time scale is 0, and the spawn waits with it.
    engine::Time::SetTimeScale(0.f);
    Run(2.f);
    EXPECT_EQ(PlayerForm::Current(), nullptr);
    engine::Time::SetTimeScale(1.f);
    // Only scaled time counts: 0.5 s before the stop and 0.6 s now make 1.1, just past the delay
    // of 1. The 2 s in between add nothing.
    Run(0.6f);
    ASSERT_NE(PlayerForm::Current(), nullptr);
    EXPECT_EQ(spawns, 1);
    EXPECT_EQ(attachedAtSpawn, 1u);
    EXPECT_EQ(static_cast<StandInForm*>(PlayerForm::Current())->attached.front(), hat);
    EXPECT_EQ(PlayerForm::Current()->transform().position(), gm->StartPos());
    EXPECT_FALSE(animal->activeInHierarchy());  // back in the pool
    // The spawn and the change to Playing fall in different frames, so the state is read one frame
    // later.
    Frame();
    EXPECT_EQ(gm->state(), State::Playing);
}

TEST_F(GameManagerTest, EachRunDressesTheWolvesForTheEquippedSlope) {
    struct Case {
        const char* equipped;
        bool wolfMaterial;
        std::vector<std::string> swaps;
    };
    // Each list has two entries because each round starts two runs. Without a wolf material there
    // is nothing to dress, and the hook must not be called at all.
    for (const Case& c : {Case{"Slope_04", true, {"npc_wolf_spooky", "npc_wolf_spooky"}}, Case{"Slope_01", true, {"npc_wolf", "npc_wolf"}},
                          Case{"Slope_04", false, {}}}) {
        std::vector<std::string> swaps;
        const auto wolf = engine::Material::Create("wolf");
        // These hooks refer to locals of this round, so each round installs its own before it
        // makes a manager.
        ManagerLinks::Get().items.itemEquipped = [&](const std::string& item) { return item == c.equipped; };
        ManagerLinks::Get().world.swapTexture = [&](engine::Material& material, const std::string& texture) {
            EXPECT_EQ(&material, wolf.get());
            swaps.push_back(texture);
        };
        MakeManager([&](SkiGameManager& m) {
            if (c.wolfMaterial) m.m_wolfMaterial = engine::MaterialRef(wolf);
        });
        // Each start of a run, and only then.
        StartPlaying();
        // The second start goes through a restart instead of the title, and it has to dress the
        // wolves again.
        gm->Restart(RestartMode::QuickSki);
        ASSERT_TRUE(RunUntil(State::Playing));
        EXPECT_EQ(swaps, c.swaps) << c.equipped << (c.wolfMaterial ? "" : ", no wolf material");
        // Destroy is completed by the frame that follows, so the old manager is gone before the
        // next round makes its own.
        engine::Destroy(&gm->gameObject());
        Frame();
    }
}

TEST_F(GameManagerTest, TitleAmbientPropsComeOneAtATimeOnTheirIntervalAndStopWithTheRun) {
    auto* ruleA = engine::GameObject::Create("RuleA", &templates->transform())->AddComponent<engine::MeshRenderer>();
    auto* ruleB = engine::GameObject::Create("RuleB", &templates->transform())->AddComponent<engine::MeshRenderer>();
    std::vector<float> times;
    std::set<engine::Component*> picked;
    // The test keeps its own clock and the hook stamps each spawn with it, so the gaps are
    // measured apart from the manager's timer.
    float clock = 0.f;
    ManagerLinks::Get().world.spawnTitleAmbient = [&](engine::Component& rule) {
        times.push_back(clock);
        picked.insert(&rule);
    };
    MakeManager([&](SkiGameManager& m) {
        m.startingAmbientSpawns = {ruleA, ruleB};
        m.startingAmbientSpawnDelayMin = 1.f;
        m.startingAmbientSpawnDelayMax = 2.f;
    });
    ASSERT_TRUE(RunUntil(State::Title));
    for (; clock < 40.f; clock += 1.f / 60.f) Frame();
    // With gaps of 1 to 2 seconds, 40 seconds hold between 20 and 40 spawns. One is allowed either
    // way for where the first and last ones fall.
    ASSERT_GE(times.size(), 19u);
    ASSERT_LE(times.size(), 41u);
    for (size_t i = 1; i < times.size(); ++i) {
        // A spawn can only land on a frame, so the gap may be off by one frame, about 0.017 s. The
        // slack of 0.02 covers that.
        EXPECT_GE(times[i] - times[i - 1], 1.f - 0.02f);
        EXPECT_LE(times[i] - times[i - 1], 2.f + 0.02f);
    }
    EXPECT_EQ(picked.size(), 2u) << "each rule gets its turn";
    gm->StartSkiing();
    const size_t before = times.size();
    // Five seconds is more than twice the longest gap, so a timer that was still running would
    // show itself.
    Run(5.f);
    EXPECT_EQ(times.size(), before) << "only the title spawns them";
}

TEST_F(GameManagerTest, AFreeSlopeRunHasNoStartingAnimal) {
    // The same animal appears in an ordinary run, so its absence here comes from the free slope
    // start alone.
    startingSkier.animal = animalTemplate;
    MakeManager();
    ASSERT_TRUE(RunUntil(State::Title));
    gm->ADStartSkiing(0);
    ASSERT_TRUE(RunUntil(State::Playing));
    EXPECT_TRUE(gm->IsFreeMap);
    EXPECT_EQ(engine::GameObject::Find("/Penguin"), nullptr);
}

TEST_F(GameManagerTest, AFreeSlopeRunTakesTheTitleOffUntilTheTitleShowsAgain) {
    auto* title = engine::GameObject::Create("Title")->AddComponent<GUITransitionAnimator>();
    MakeManager([&](SkiGameManager& m) { m.titleAnimator = title; });
    ASSERT_TRUE(RunUntil(State::Title));
    gm->ADStartSkiing(0);
    ASSERT_TRUE(RunUntil(State::Playing));
    EXPECT_FALSE(title->gameObject().activeSelf());
    // Show is called on an inactive object and has to activate it within the call, since an
    // inactive object gets no updates in which to do it later.
    title->Show();
    EXPECT_TRUE(title->gameObject().activeSelf());
}

TEST_F(GameManagerTest, TheAvalancheIsPlacedBehindTheStartOnTheTerrain) {
    auto* avalanche = engine::GameObject::Create("Avalanche", &templates->transform());
    // A slope that falls half a unit for each unit of x: at x = -200 the height is 100. With the
    // depth of 2 that gives the expected position.
    ManagerLinks::Get().world.height = [](int, float x, float& h) {
        h = -x * 0.5f;
        return true;
    };
    ManagerLinks::Get().world.depth = [](int) -> std::optional<float> { return 2.f; };
    MakeManager([&](SkiGameManager& m) {
        m.mode = SkiGameManager::Mode::Avalanche;
        m.avalanchePrefab = avalanche;
    });
    ASSERT_TRUE(RunUntil(State::Title));
    gm->StartSkiing();
    // No frame runs in between, so the avalanche has to be placed during StartSkiing itself.
    engine::GameObject* placed = engine::GameObject::Find("/Avalanche");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().position(), engine::Vector3(-200.f, 100.f, 2.f));
}

TEST_F(GameManagerTest, NoAvalancheInFreeSkiMode) {
    auto* avalanche = engine::GameObject::Create("Avalanche", &templates->transform());
    // The template is set and the mode keeps its default, so the mode is what holds the avalanche
    // back.
    MakeManager([&](SkiGameManager& m) { m.avalanchePrefab = avalanche; });
    StartPlaying();
    EXPECT_EQ(engine::GameObject::Find("/Avalanche"), nullptr);
}

TEST_F(GameManagerTest, DistancePointsForNewGroundOnlyTimesTheCombo) {
    int combo = 0;
    ManagerLinks::Get().scoring.combo = [&] { return combo; };
    std::vector<float> shown;
    ManagerLinks::Get().screens.setScore = [&](float score, bool) { shown.push_back(score); };
    MakeManager([](SkiGameManager& m) { m.scorePerDistance = 2.f; });
    StartPlaying();
    // Only whole units count: 10.7 becomes a distance of 10, and 2 points a unit make 20. The
    // combo is 0 here and must not wipe the points out.
    MoveForm(10.7f);
    Frame();
    EXPECT_EQ(gm->CurrentDistance(), 10.f);
    EXPECT_EQ(gm->CurrentScore(), 20.f);
    // Sliding back and skiing the same stretch again scores it once.
    MoveForm(4.f);
    Frame();
    // The furthest point so far was 10, so going from 4 to 12 brings 2 new units and 4 points, 24
    // in all.
    MoveForm(12.f);
    Frame();
    EXPECT_EQ(gm->CurrentDistance(), 12.f);
    EXPECT_EQ(gm->CurrentScore(), 24.f);
    // The combo applies to new points only: 1 unit times 2 points times 3 adds 6 to the 24 already
    // earned.
    combo = 3;
    MoveForm(13.f);
    Frame();
    EXPECT_EQ(gm->CurrentScore(), 30.f);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 30.f);
}

TEST_F(GameManagerTest, CoinsScoreAndBankWithoutCountingTheRunTally) {
    MakeManager([](SkiGameManager& m) { m.coinMultiplier = 2; });
    StartPlaying();
    // The bank is compared with its value before the pickup, so the check does not depend on what
    // a new profile starts with. Three collectables at a multiplier of 2 add 6.
    const int coins = GameState::CoinCount();
    gm->IncrementCollectableCount(3);
    EXPECT_EQ(GameState::CoinCount(), coins + 6);
    EXPECT_EQ(gm->CurrentScore(), 30.f);
    // The pickups keep the run's tally; counting it here too would count every coin twice.
    EXPECT_EQ(gm->CoinGetPlaying, 0);
    // The second argument multiplies the first: 5 times 4 adds 20 to the 30.
    gm->AddScore(5.f, 4, "");
    EXPECT_EQ(gm->CurrentScore(), 50.f);
}

TEST_F(GameManagerTest, TheAvalanchesCatch) {
    auto* secondChance = engine::GameObject::Create("Rescue", &templates->transform());
    auto* rescueForm = secondChance->AddComponent<StandInForm>();
    bool reviveShown = false;
    ManagerLinks::Get().publisher.reviveOffered = [] { return true; };
    ManagerLinks::Get().publisher.showRevive = [&] { reviveShown = true; };
    struct Case {
        bool templateSet;
        bool used;
        State expected;
        bool rescued;
    };
    // A revive is on offer in every row, yet the first row goes to the rescue: an unused second
    // chance with a template comes before the panel. Once the chance is used, the run finishes
    // with or without a template.
    const std::vector<Case> cases = {
        {true, false, State::Playing, true},
        {true, true, State::Finished, false},
        {false, false, State::Revive, false},
        {false, true, State::Finished, false},
    };
    MakeManager();
    for (const auto& c : cases) {
        gm->secondChancePlayerPrefab = c.templateSet ? rescueForm : nullptr;
        // The restart also clears the used second chance of the round before, so each row starts
        // from the same point.
        gm->Restart(RestartMode::QuickSki);
        ASSERT_TRUE(RunUntil(State::Playing));
        if (c.used) {
            // Reviving by hand marks the second chance as used without a catch having happened.
            gm->fuhuo();
            ASSERT_TRUE(gm->SecondChanceUsed());
        }
        reviveShown = false;
        int secondChances = 0, deaths = 0;
        // The counters are locals of this round, so both handlers are removed below before the
        // round ends. Left in place, they would be called again in the next one with references to
        // variables that are gone.
        gm->OnSecondChance.Add(this, [&](Player*) { ++secondChances; });
        gm->OnDieByAvalanche.Add(this, [&](Player*) { ++deaths; });
        gm->OnPlayerHitByAvalanche(*PlayerForm::Current());
        // Checked without running a frame: the catch decides the outcome within the call.
        EXPECT_EQ(gm->state(), c.expected) << c.templateSet << c.used;
        EXPECT_EQ(secondChances, c.rescued ? 1 : 0);
        EXPECT_EQ(deaths, c.expected == State::Finished ? 1 : 0);
        EXPECT_EQ(reviveShown, c.expected == State::Revive);
        if (c.rescued) {
            EXPECT_EQ(PlayerForm::Current()->gameObject().name(), "Rescue");
        }
        if (c.expected == State::Finished) {
            EXPECT_EQ(PlayerForm::Current(), nullptr);
        }
        gm->OnSecondChance.Remove(this);
        gm->OnDieByAvalanche.Remove(this);
        // The spawn delay runs on game time, so the next round would never reach Playing if the
        // catch had left the clock stopped.
        engine::Time::SetTimeScale(1.f);
    }
}

TEST_F(GameManagerTest, WithoutARevivePanelTheCatchFinishesTheRun) {
    MakeManager();
    StartPlaying();
    gm->OnPlayerHitByAvalanche(*PlayerForm::Current());
    EXPECT_EQ(gm->state(), State::Finished);
    // With no panel to wait for, the clock must keep running; a scale of 0 would hold up whatever
    // still waits on game time.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(GameManagerTest, ARevivedRunNeverGoesOnWithoutAForm) {
    ManagerLinks::Get().publisher.reviveOffered = [] { return true; };
    // The hook does nothing, so the run stays in Revive until the test makes the purchase itself.
    ManagerLinks::Get().publisher.showRevive = [] {};
    MakeManager();
    StartPlaying();
    gm->OnPlayerHitByAvalanche(*PlayerForm::Current());
    ASSERT_EQ(gm->state(), State::Revive);
    // No second-chance template: the revive brings back the starting skier's form.
    gm->buyThenFuhuo();
    EXPECT_EQ(gm->state(), State::Playing);
    ASSERT_NE(PlayerForm::Current(), nullptr);
    EXPECT_EQ(PlayerForm::Current()->gameObject().name(), "Skier");
    // The bought revive uses up the second chance too, so another catch in this run would finish
    // it.
    EXPECT_TRUE(gm->SecondChanceUsed());
}

TEST_F(GameManagerTest, ASecondCoinDoublingGetsItsFullMinute) {
    MakeManager();
    StartPlaying();
    gm->CoinGetPlayingMultiplier = true;
    engine::Time::SetTimeScale(0.f);  // real time runs the doubling, also in a stopped game
    // Frames of a quarter second keep the count low. 59.5 s is just short of the minute, and the
    // 0.75 s that follow carry it to 60.25.
    Run(59.5f, 0.25f);
    EXPECT_TRUE(gm->CoinGetPlayingMultiplier);
    Run(0.75f, 0.25f);
    EXPECT_FALSE(gm->CoinGetPlayingMultiplier);
    gm->CoinGetPlayingMultiplier = true;
    // Half a minute in, the second doubling must still be on. Time left over from the first would
    // have ended it early.
    Run(30.f, 0.25f);
    EXPECT_TRUE(gm->CoinGetPlayingMultiplier);
}

TEST_F(GameManagerTest, TheFlyChestShowsAtThirtySecondsForTenThenEveryHundred) {
    std::vector<std::pair<bool, float>> changes;
    MakeManager();
    ManagerLinks::Get().publisher.showFlyChest = [&](bool show) { changes.push_back({show, engine::Time::time()}); };
    StartPlaying();
    EXPECT_EQ(gm->FlyTime, 30.f);
    // Taken once the run is playing, so the times below count from there and not from the title or
    // the spawn delay.
    const double start = engine::Time::time();
    // Long enough for two showings, at 30 and at 130 seconds, and short of a third at 230.
    Run(150.f, 0.25f);
    std::vector<std::pair<bool, int>> rounded;
    for (auto [show, t] : changes) rounded.push_back({show, int(std::lround(t - start))});
    EXPECT_EQ(rounded, (std::vector<std::pair<bool, int>>{{true, 30}, {false, 40}, {true, 130}, {false, 140}}));
}

TEST_F(GameManagerTest, TheBuffOfferComesOnTheFourthSeventhAndTenthRun) {
    int offers = 0;
    ManagerLinks::Get().publisher.showBuffOffer = [&] { ++offers; };
    MakeManager();
    std::vector<int> offeredRuns;
    for (int run = 1; run <= 10; ++run) {
        const int before = offers;
        // An offer leaves the time scale at 0 and the skier spawns on game time, so the restart
        // has to set the clock going again or the next run would never begin.
        gm->Restart(RestartMode::QuickSki);
        ASSERT_TRUE(RunUntil(State::Playing));
        Run(0.2f);
        if (offers > before) {
            offeredRuns.push_back(run);
            EXPECT_EQ(engine::Time::timeScale(), 0.f);
        }
    }
    // The default schedule has a first value of 3 and an interval of 2: three runs pass, the
    // fourth gets the offer, and then two runs pass between offers.
    EXPECT_EQ(offeredRuns, (std::vector<int>{4, 7, 10}));
}

TEST_F(GameManagerTest, RestartModes) {
    struct Case {
        RestartMode mode;
        State afterTheCall;
        State settles;
    };
    // Title is the one mode that goes through Restarting first; the other three are already in
    // Initialising when the call returns.
    const std::vector<Case> cases = {
        {RestartMode::Title, State::Restarting, State::Title},
        {RestartMode::QuickTitle, State::Initialising, State::Title},
        {RestartMode::QuickSki, State::Initialising, State::Playing},
        {RestartMode::Shop, State::Initialising, State::Shop},
    };
    MakeManager();
    for (const auto& c : cases) {
        // Each mode is tried from the middle of a run, so there is a skier on the slope for the
        // restart to clear away.
        gm->Restart(RestartMode::QuickSki);
        ASSERT_TRUE(RunUntil(State::Playing));
        const int restarts = gm->NumRestarts();
        gm->Restart(c.mode);
        EXPECT_EQ(gm->state(), c.afterTheCall) << int(c.mode);
        EXPECT_EQ(gm->NumRestarts(), restarts + 1);
        EXPECT_TRUE(RunUntil(c.settles)) << int(c.mode);
        if (c.mode != RestartMode::QuickSki) {
            EXPECT_EQ(PlayerForm::Current(), nullptr);
        }
        if (c.mode == RestartMode::Shop) {
            gm->SetShowShop(false);
            EXPECT_EQ(gm->state(), State::Title);
        }
    }
}

TEST_F(GameManagerTest, AResetCancelsWhatTheManagerHadScheduledForTheOldWorld) {
    int spawns = 0, offers = 0;
    ManagerLinks::Get().publisher.showBuffOffer = [&] { ++offers; };
    platform::PlayerPrefs::SetInt("ShowBUFF", 3);  // the coming run gets the buff offer
    MakeManager();
    gm->OnPlayerSpawn.Add(this, [&](Player*) { ++spawns; });
    ASSERT_TRUE(RunUntil(State::Title));
    gm->StartSkiing();
    // Half of the skier's 1 second delay has passed, so the spawn is still waiting when the
    // restart comes.
    Run(0.5f);
    gm->Restart(RestartMode::QuickTitle);
    // Three seconds outlast the old delay, so a spawn or an offer that survived the restart would
    // have come by now.
    Run(3.f);
    EXPECT_EQ(gm->state(), State::Title);
    EXPECT_EQ(spawns, 0);
    EXPECT_EQ(PlayerForm::Current(), nullptr);
    EXPECT_EQ(offers, 0);
    // An offer stops the clock, so a scale of 1 is a second sign that none was made.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(GameManagerTest, RestartingClearsTheRun) {
    MakeManager();
    StartPlaying();
    MoveForm(50.f);
    Frame();
    // Set by hand, because IncrementCollectableCount leaves this tally alone.
    gm->CoinGetPlaying = 500;
    gm->fuhuo();
    // Finishing stores the best distance, which has to happen before the restart sets the run's
    // distance back to 0.
    gm->toFinish();
    EXPECT_EQ(GameState::GetFloat("best_distance"), 50.f);
    gm->Restart(RestartMode::QuickTitle);
    EXPECT_FALSE(gm->SecondChanceUsed());
    // The banked coins of the run are not offered again on a later results screen.
    EXPECT_EQ(gm->CoinGetPlaying, 0);
    EXPECT_EQ(gm->CurrentDistance(), 0.f);
    EXPECT_EQ(gm->CurrentScore(), 0.f);
}

TEST_F(GameManagerTest, LivesChangeOnlyInFreeSki) {
    MakeManager([](SkiGameManager& m) { m.maxLives = 4; });
    gm->IncrementLives();
    gm->IncrementLives();
    EXPECT_EQ(gm->lives, 4);
    // Six steps down from 4 would give -2; the count stops at 0.
    for (int i = 0; i < 6; ++i) gm->DecrementLives();
    EXPECT_EQ(gm->lives, 0);
    gm->mode = SkiGameManager::Mode::Avalanche;
    // At 0 there is room below the maximum, so it is the mode and not the cap that refuses the
    // life.
    gm->IncrementLives();
    EXPECT_EQ(gm->lives, 0);
}

TEST_F(GameManagerTest, TouchIsTheLiftInput) {
    MakeManager();
    StartPlaying();
    engine::Input::PointerDown(engine::Input::kMousePointer, engine::Vector2(10.f, 10.f));
    Frame();
    EXPECT_EQ(Form()->lift, 1.f);
    // Starts a new input frame, so that the release is read as an event of its own and not
    // together with the press.
    engine::Input::BeginFrame();
    engine::Input::PointerUp(engine::Input::kMousePointer, engine::Vector2(10.f, 10.f));
    Frame();
    // The lift is checked one frame after the release, once the ended touch has left the input.
    engine::Input::BeginFrame();
    Frame();
    EXPECT_EQ(Form()->lift, 0.f);
    // No lift while paused.
    engine::Input::PointerDown(engine::Input::kMousePointer, engine::Vector2(10.f, 10.f));
    gm->SetPaused(true);
    Frame();
    EXPECT_EQ(Form()->lift, 0.f);
    // The pointer is still down and the input state is shared between tests, so the next one would
    // otherwise begin with a touch held.
    engine::Input::Reset();
}

}  // namespace

namespace {

// Needs no hit area or position: the keys reach it through the manager's list of active buttons,
// so a click count is enough.
class CountingButton : public TouchButton {
public:
    int clicks = 0;
    void Click(engine::Vector3) override { ++clicks; }
    void Drag(engine::Vector3) override {}
    void Release() override {}
};

TEST_F(GameManagerTest, KeysActWhenTheyGoDownNotWhileTheyAreHeld) {
    MakeManager();
    ASSERT_TRUE(RunUntil(State::Title));
    // Nothing but the object's name sets this button apart for the Return key; it carries no flag
    // as the back button does.
    auto* startObject = engine::GameObject::Create("StartButton");
    auto* start = startObject->AddComponent<CountingButton>();
    auto* backObject = engine::GameObject::Create("Back");
    auto* back = backObject->AddComponent<CountingButton>();
    back->clickOnBackPress = true;
    gm->AddActiveButton(*start);
    gm->AddActiveButton(*back);
    engine::Input::KeyDown(engine::KeyCode::Return);
    engine::Input::KeyDown(engine::KeyCode::Escape);
    // Neither key is released, so both stay held for five frames. BeginFrame ends the moment of
    // going down after the first, and a manager that looked at held keys would click five times.
    for (int i = 0; i < 5; ++i) {
        Frame();
        engine::Input::BeginFrame();
    }
    EXPECT_EQ(start->clicks, 1);
    EXPECT_EQ(back->clicks, 1);
    engine::Input::Reset();
}

TEST_F(GameManagerTest, OnlineScheduleValuesThatAreNotWholeNumbersKeepTheDefaults) {
    struct Case {
        std::string firstShow, interval;
        int expectedFirst, expectedInterval;
    };
    // The last row shows that blanks around a whole number do no harm: " 4 " is read as 4.
    const std::vector<Case> cases = {{"5", "1", 5, 1}, {"abc", "", 3, 2}, {" 4 ", "2.5", 4, 2}};
    for (const Case& c : cases) {
        // The row is captured by value because the hook stays installed after its round has ended.
        ManagerLinks::Get().publisher.onlineParam = [c](const std::string& key, const std::string& fallback) {
            if (key == "FirstShowBUFF") return c.firstShow;
            if (key == "ShowBUFFInterval") return c.interval;
            return fallback;
        };
        // The schedule is looked at on a newly made manager, so each row needs its own. In the
        // first round there is none to destroy yet.
        if (gm) engine::DestroyImmediate(&gm->gameObject());
        MakeManager();
        EXPECT_EQ(gm->FirstShowBUFF, c.expectedFirst) << c.firstShow;
        EXPECT_EQ(gm->ShowBUFFInterval, c.expectedInterval) << c.interval;
    }
}

}  // namespace
