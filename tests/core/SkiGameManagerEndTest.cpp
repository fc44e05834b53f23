// The end of a run: the finish, the best distance and the high score, the name entry with its
// continue button, and the results screen with its coin offer, its buttons and its advert.
#include "SkiGameManagerFakes.h"

using namespace gmtest;

namespace {

// Adds the results board, the name panel and the continue button to the game manager fixture, and
// records each state change after the manager has been made.
class EndOfRunTest : public GameManagerTest {
protected:
    Gm7Board* boardTemplate = nullptr;
    Gm7NamePanel* nameTemplate = nullptr;
    Gm7Continue* continueButton = nullptr;
    std::vector<State> states;

    void SetUp() override {
        GameManagerTest::SetUp();
        boardTemplate = MakeTemplate<Gm7Board>(templates, "Board");
        nameTemplate = MakeTemplate<Gm7NamePanel>(templates, "NamePanel");
        continueButton = engine::GameObject::Create("Continue")->AddComponent<Gm7Continue>();
    }
    // The templates and the button are assigned in the callback, as part of making the manager.
    // The listener is added afterwards because gm must exist first, so states entered during the
    // making are not in the list.
    void Make(bool withContinueButton = true) {
        MakeManager([&](SkiGameManager& m) {
            m.guiLeaderboardPrefab = &boardTemplate->gameObject();
            m.guiHighScorePrefab = &nameTemplate->gameObject();
            if (withContinueButton) m.continueButton = continueButton;
        });
        gm->OnStateChanged.Add(this, [this](State s) { states.push_back(s); });
    }
    // Null as long as the manager has no board, which the tests use to tell whether the panel was
    // made.
    Gm7Board* Board() { return dynamic_cast<Gm7Board*>(gm->GetLeaderboard()); }
    Gm7NamePanel* NamePanel() { return dynamic_cast<Gm7NamePanel*>(gm->GetHighScore()); }
    // Plays a run to `metres` and lets the avalanche catch the skier there.
    void FinishRunAt(float metres) {
        StartPlaying();
        // Half a metre beyond the mark, because the distance is kept in whole metres: 120.5 gives
        // 120, without resting on an exact boundary.
        PlayerForm::Current()->transform().SetPosition(engine::Vector3(metres + 0.5f, 0.f, 0.f));
        Frame();
        gm->OnPlayerHitByAvalanche(*PlayerForm::Current());
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(gm->state(), State::Finished);
    }
};

TEST_F(EndOfRunTest, AScoreThatMissesTheBoardGoesStraightToTheResults) {
    Make();
    // Five scores from 10000 to 10004 all beat 120, so the run earns no entry.
    for (int i = 0; i < 5; ++i) GameState::AddHighScore("high_scores", "Top", 10000.f + float(i), 3);
    FinishRunAt(120.f);
    EXPECT_EQ(gm->HighScoreEntry(), nullptr);
    // Drops the states of the run itself, so the list below begins with what follows Finished.
    states.clear();
    Run(2.05f);
    // Name entry has nothing to name and passes on within the same change of state.
    EXPECT_EQ(states, (std::vector<State>{State::LevelUp, State::NameEntry, State::ShowingLeaderboard}));
    EXPECT_EQ(NamePanel(), nullptr);
    ASSERT_NE(Board(), nullptr);
    EXPECT_TRUE(Board()->showing);
    EXPECT_EQ(Board()->recent, nullptr);
}

TEST_F(EndOfRunTest, ANewHighScoreIsNamedAndHighlighted) {
    platform::PlayerPrefs::SetString("LastPlayerName", "Ana");
    // The level at the finish becomes the rank of the entry, as the 4 below shows.
    ManagerLinks::Get().scoring.currentLevel = [] { return 4; };
    Make();
    // The stored best has to be below 120, or the finish would leave it unchanged.
    GameState::SetFloat("best_distance", 100.f);
    FinishRunAt(120.f);
    // The finish keeps the run: a new best distance and the entry, saved at once.
    EXPECT_EQ(GameState::GetFloat("best_distance"), 120.f);
    ASSERT_NE(gm->HighScoreEntry(), nullptr);
    EXPECT_EQ(gm->HighScoreEntry()->name, "Ana");
    EXPECT_EQ(gm->HighScoreEntry()->score, 120.f);
    EXPECT_EQ(gm->HighScoreEntry()->rank, 4);
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());

    ASSERT_TRUE(RunUntil(State::NameEntry, 2.5f));
    ASSERT_NE(NamePanel(), nullptr);
    // The panel receives the manager's own entry and not a copy, so a name typed there reaches the
    // entry that the board highlights later.
    EXPECT_EQ(NamePanel()->entry, gm->HighScoreEntry());
    EXPECT_EQ(&NamePanel()->transform().parent()->gameObject(), &gm->gameObject());
    // The continue button comes after a real second, and its click confirms the name.
    Run(0.9f);
    EXPECT_FALSE(continueButton->callback);
    Run(0.2f);
    ASSERT_TRUE(continueButton->callback);
    // The click runs the stored callback, which submits the name; the panel then destroys itself.
    // Two frames are given for the manager to move on to the results.
    continueButton->Click(engine::Vector3(0.f));
    Frame();
    Frame();
    EXPECT_EQ(gm->state(), State::ShowingLeaderboard);
    EXPECT_EQ(Board()->recent, gm->HighScoreEntry());

    // A restart forgets the entry, and the board its highlight.
    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    EXPECT_EQ(gm->HighScoreEntry(), nullptr);
    EXPECT_EQ(Board()->recent, nullptr);
    EXPECT_FALSE(Board()->showing);
}

TEST_F(EndOfRunTest, WithoutAContinueButtonTheNameIsConfirmedAfterASecond) {
    Make(false);
    FinishRunAt(50.f);
    ASSERT_TRUE(RunUntil(State::NameEntry, 2.5f));
    ASSERT_NE(NamePanel(), nullptr);
    // Nothing is clicked here, so reaching the results within 1.5 seconds shows that the name was
    // submitted without the player.
    EXPECT_TRUE(RunUntil(State::ShowingLeaderboard, 1.5f));
}

TEST_F(EndOfRunTest, AShorterRunKeepsTheBestDistance) {
    Make();
    GameState::SetFloat("best_distance", 500.f);
    FinishRunAt(120.f);
    EXPECT_EQ(GameState::GetFloat("best_distance"), 500.f);
}

TEST_F(EndOfRunTest, TheCoinOfferOnTheResults) {
    struct Offer {
        int coins, multiple;
    };
    std::vector<Offer> offers;
    ManagerLinks::Get().publisher.showMultipleRewards = [&](int coins, int multiple) { offers.push_back({coins, multiple}); };
    Make();
    // From the title's menu the board opens without counting an end or offering the last run's coins.
    ASSERT_TRUE(RunUntil(State::Title));
    // A stored 3 would be high enough for an offer with multiple 3, and 500 coins lie within the
    // range, so only the way the board was opened can hold the offer back.
    platform::PlayerPrefs::SetInt("PlayEndTimes", 3);
    gm->CoinGetPlaying = 500;
    gm->SetShowLeaderboardGUI(true);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("PlayEndTimes"), 3);
    EXPECT_FALSE(gm->CanShowMultipleRewards);
    EXPECT_TRUE(offers.empty());
    gm->SetShowLeaderboardGUI(false);
    FinishRunAt(120.f);
    struct Case {
        int coins;
        int playEndTimesBefore;  // 0: never stored
        bool offered;
        int multiple;
    };
    // An offer needs more than 300 and fewer than 1000 coins. The multiple follows the count after
    // it is raised: a stored 2 becomes 3 and gives 2, a stored 3 becomes 4 and gives 3.
    const Case cases[] = {
        {300, 0, false, 0}, {301, 0, true, 2}, {999, 2, true, 2}, {999, 3, true, 3}, {1000, 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, PlayEndTimes " << c.playEndTimesBefore);
        if (c.playEndTimesBefore > 0)
            platform::PlayerPrefs::SetInt("PlayEndTimes", c.playEndTimesBefore);
        else
            platform::PlayerPrefs::DeleteKey("PlayEndTimes");
        offers.clear();
        gm->CoinGetPlaying = c.coins;
        gm->SetShowLeaderboardGUI(true);
        // A missing count starts at 1, so the first stored value is 2.
        EXPECT_EQ(platform::PlayerPrefs::GetInt("PlayEndTimes"), c.playEndTimesBefore > 0 ? c.playEndTimesBefore + 1 : 2);
        EXPECT_EQ(gm->CanShowMultipleRewards, c.offered);
        ASSERT_EQ(offers.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(offers[0].multiple, c.multiple);
        }
        // The board moves left to 0.35 when an offer is shown beside it, and returns to the middle
        // at 0.5 when there is none.
        EXPECT_FLOAT_EQ(Board()->x, c.offered ? 0.35f : 0.5f);
        EXPECT_TRUE(gm->ShowLeaderboardGUI());
        // Closed again so that the next case opens the board anew and is counted as another end of
        // a run.
        gm->SetShowLeaderboardGUI(false);
        EXPECT_FALSE(gm->ShowLeaderboardGUI());
    }
    // Without an offer panel no offer is made.
    ManagerLinks::Get().publisher.showMultipleRewards = nullptr;
    // 500 coins would earn an offer, so the missing callback is the only thing that can prevent
    // it.
    gm->CoinGetPlaying = 500;
    gm->SetShowLeaderboardGUI(true);
    EXPECT_FALSE(gm->CanShowMultipleRewards);
}

TEST_F(EndOfRunTest, TheResultsButtonsFollowTheKindOfRun) {
    Gm7Panel* freeMap = engine::GameObject::Create("FreeMapButton")->AddComponent<Gm7Panel>();
    Gm7Panel* restart = engine::GameObject::Create("RestartButton")->AddComponent<Gm7Panel>();
    Gm7Panel* home = engine::GameObject::Create("HomeButton")->AddComponent<Gm7Panel>();
    // The height differs from the 0.2 expected at the end, and the depth of 10 shows that only the
    // height is changed.
    freeMap->onScreen = engine::Vector3(0.85f, 0.24f, 10.f);
    MakeManager([&](SkiGameManager& m) { m.panels.onShowLeaderboardShowTransitions = {freeMap, restart, home}; });
    // The results screen's counter and the free-slope offer do not gate the button here.
    platform::PlayerPrefs::SetInt("FirstShowFreeMapBtn", 0);
    struct Case {
        bool freeSlopeRun;
        bool freeMapShown, restartShown;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(c.freeSlopeRun ? "free-slope run" : "normal run");
        // The panels keep their last state, so without this the second case could pass or fail on
        // what the first one showed.
        freeMap->showing = restart->showing = home->showing = false;
        gm->IsFreeMap = c.freeSlopeRun;
        // Read before the state change, because each results screen raises the counter by one,
        // whatever the kind of run.
        const int screens = platform::PlayerPrefs::GetInt("FirstShowFreeMapBtn");
        gm->SetState(State::ShowingLeaderboard);
        EXPECT_EQ(platform::PlayerPrefs::GetInt("FirstShowFreeMapBtn"), screens + 1);
        EXPECT_EQ(freeMap->showing, c.freeMapShown);
        EXPECT_EQ(restart->showing, c.restartShown);
        EXPECT_TRUE(home->showing);
    }
    EXPECT_FLOAT_EQ(freeMap->onScreen.y, 0.2f);
    EXPECT_FLOAT_EQ(freeMap->onScreen.z, 10.f);
}

TEST_F(EndOfRunTest, TheResultsAdvertComesOnEverySecondScreen) {
    int adverts = 0;
    ManagerLinks::Get().publisher.showInterstitialAd = [&] { ++adverts; };
    std::string cooldown;
    ManagerLinks::Get().publisher.onlineParam = [&](const std::string& key, const std::string& fallback) {
        if (key == "SHOWADTIEM_ALL") return std::string("0");  // no lock: the gate alone decides
        return key == "SHOWADEND_COOLDOWN" ? cooldown : fallback;
    };
    struct Case {
        const char* cooldown;
        std::vector<int> advertsAfterEachScreen;
    };
    // An empty value falls back to every second screen, giving 0, 1, 1, 2 adverts after four
    // screens. With 3 only the third screen brings one, and 0 turns them off.
    const Case cases[] = {{"", {0, 1, 1, 2}}, {"3", {0, 0, 1, 1}}, {"0", {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldown);
        cooldown = c.cooldown;
        adverts = 0;
        // The count of screens starts anew with each manager, so the old one is removed at once
        // before the next is made.
        if (gm) engine::DestroyImmediate(&gm->gameObject());
        MakeManager();
        std::vector<int> seen;
        for (int screen = 0; screen < 4; ++screen) {
            gm->SetState(State::ShowingLeaderboard);
            seen.push_back(adverts);
            // Leaves the results, so that the next SetState enters them again and counts as a new
            // screen.
            gm->Restart(SkiGameManager::RestartMode::QuickTitle);
        }
        EXPECT_EQ(seen, c.advertsAfterEachScreen);
    }
}

TEST_F(EndOfRunTest, TheChallengeScreenHoldsTheNameEntryBack) {
    bool challengesShowing = false;
    int opened = 0;
    // One completed challenge is enough for the manager to open the challenge screen on reaching
    // LevelUp.
    ManagerLinks::Get().scoring.completedActiveAchievementCount = [] { return 1; };
    ManagerLinks::Get().scoring.showChallengeScreen = [&](bool show) {
        if (show) ++opened;
        challengesShowing = show;
    };
    ManagerLinks::Get().scoring.challengeScreenShowing = [&] { return challengesShowing; };
    Make();
    FinishRunAt(10.f);
    ASSERT_TRUE(RunUntil(State::LevelUp, 2.5f));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(gm->CanShowAchievement);
    // A whole second passes with the screen still open and the state does not move: the wait ends
    // with the closing of the screen, not with time. Once the flag is down, a single frame is
    // enough.
    Run(1.f);
    EXPECT_EQ(gm->state(), State::LevelUp);
    challengesShowing = false;
    Frame();
    EXPECT_EQ(gm->state(), State::NameEntry);
}

}  // namespace
