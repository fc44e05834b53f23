// The manager's panels and sliding groups: what it makes when it is created, the channel's filter
// over the groups, the popup backdrop's fade, the back-to-menu confirmation, the title's first-run
// tutorial and the save when the game is closed.
#include "SkiGameManagerFakes.h"

#include "engine/Registry.h"
#include "engine/render/MeshRenderer.h"

using namespace gmtest;

namespace {

// The panel sits at the scene root, outside the inactive Templates object, so it is live as soon
// as it is made. The name matters to callers: the channel filter decides by it.
Gm7Panel* ScenePanel(const char* name) { return engine::GameObject::Create(name)->AddComponent<Gm7Panel>(); }

TEST_F(GameManagerTest, CreationMakesThePanelsUnderTheManagerWithTheBackdropOff) {
    auto* backdropObject = engine::GameObject::Create("Backdrop");
    auto* backdrop = backdropObject->AddComponent<engine::MeshRenderer>();
    auto* quitTemplate = MakeTemplate<Gm7Panel>(templates, "Quit");
    auto* boardTemplate = MakeTemplate<Gm7Board>(templates, "Board");
    MakeManager([&](SkiGameManager& m) {
        m.popupBackground = backdrop;
        m.guiQuitPrefab = &quitTemplate->gameObject();
        m.guiLeaderboardPrefab = &boardTemplate->gameObject();
    });
    // Nothing has asked for popup mode yet, so the backdrop is off because of the creation itself
    // and not because a fade ran out.
    EXPECT_FALSE(backdrop->enabled());
    ASSERT_NE(gm->GetLeaderboard(), nullptr);
    // Comparing addresses proves that the parent is this very manager. Lookups by name through the
    // manager's own transform depend on the panels hanging there.
    EXPECT_EQ(&gm->GetLeaderboard()->transform().parent()->gameObject(), &gm->gameObject());
    // The panels answer the manager's properties; one without a template is never showing.
    gm->SetShowQuitGUI(true);
    EXPECT_TRUE(gm->ShowQuitGUI());
    // Quit is the one panel shown at this point, so it alone is enough to make this answer true.
    EXPECT_TRUE(gm->panduanPingbi());
    // No about template was given, so the request has no panel to act on and must pass without
    // effect.
    gm->SetShowAboutGUI(true);
    EXPECT_FALSE(gm->ShowAboutGUI());
    EXPECT_FALSE(gm->ShowOtherGamesGUI());
}

TEST_F(GameManagerTest, ThePopupBackdropFadesOnRealTime) {
    auto* backdrop = engine::GameObject::Create("Backdrop")->AddComponent<engine::MeshRenderer>();
    MakeManager([&](SkiGameManager& m) { m.popupBackground = backdrop; });
    auto alpha = [&] { return backdrop->material()->GetColor("_TintColor").a; };
    // Game time standing still does not hold the fade.
    engine::Time::SetTimeScale(0.f);
    gm->SetPopupEnabled(true);
    EXPECT_TRUE(backdrop->enabled());
    // The steps add up: alpha rises by 2 a second, so 0.125 s gives 0.25 and 0.375 s gives 0.75.
    // The last step would reach 1.25 at 0.625 s and has to stop at 1.
    const struct {
        float after;
        float alpha;
    } fadeIn[] = {{0.125f, 0.25f}, {0.125f, 0.5f}, {0.125f, 0.75f}, {0.25f, 1.f}};
    for (const auto& step : fadeIn) {
        Frame(step.after);
        EXPECT_NEAR(alpha(), step.alpha, 1e-3f);
    }
    gm->SetPopupEnabled(false);
    Frame(0.125f);
    EXPECT_NEAR(alpha(), 0.75f, 1e-3f);
    EXPECT_TRUE(backdrop->enabled());
    // The closing fade runs at the same pace, 1 to 0.75 in 0.125 s, but comes to rest at 0.5 and
    // not at 0. What takes the backdrop off the screen is the renderer being switched off, so both
    // values are checked.
    Frame(0.5f);
    EXPECT_NEAR(alpha(), 0.5f, 1e-3f);
    EXPECT_FALSE(backdrop->enabled());
    // Asking for the mode already set starts no fade.
    gm->SetPopupEnabled(false);
    EXPECT_FALSE(backdrop->enabled());
}

TEST_F(GameManagerTest, TheChannelFilterOverAGroup) {
    // With a free map always on hand, the FreeMapButton rows depend on the stored count alone.
    ManagerLinks::Get().items.haveFreeMap = [] { return true; };
    std::string channel;
    // The hook reads the local by reference, so each row can change the channel after the manager
    // has been made.
    ManagerLinks::Get().publisher.channelName = [&] { return channel; };
    auto* moreGames = engine::GameObject::Create("MoreGames")->AddComponent<Gm7Button>();
    MakeManager([&](SkiGameManager& m) { m.panels.moreGameButton = moreGames; });
    struct Case {
        const char* name;
        std::string channel;
        int resultsScreens;  // the device's count of results screens seen
        bool freeSlopeRun;
        bool shown;
    };
    // Neighbouring rows differ in one input to show what decides: a count of 3 against 4 for
    // FreeMapButton, an ordinary against a free slope run for RestartButton. Plain is shown even
    // in a free slope run, so names without a rule pass through.
    const Case cases[] = {
        {"MoreGames", "", 0, false, false},
        {"DuoKuMoreGameButton", "", 0, false, false},
        {"TelecomLogin", "", 0, false, false},
        {"duihuanbutton", "", 0, false, false},
        {"DuoKuGameButton", "", 0, false, false},
        {"DuoKuGameButton", "CMCC", 0, false, true},
        {"FreeMapButton", "", 3, false, false},
        {"FreeMapButton", "", 4, false, true},
        {"RestartButton", "", 0, false, true},
        {"RestartButton", "", 0, true, false},
        {"Plain", "", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.channel);
        channel = c.channel;
        // Written after the manager was created and before the group is shown, so the filter has
        // to read the count at the moment of showing.
        platform::PlayerPrefs::SetInt("FirstShowFreeMapBtn", c.resultsScreens);
        gm->IsFreeMap = c.freeSlopeRun;
        Gm7Panel* panel = ScenePanel(c.name);
        gm->ShowTransitions({panel});
        EXPECT_EQ(panel->showing, c.shown);
        // A member the filter skips is left exactly as it was.
        if (std::string(c.name) != "FreeMapButton" && std::string(c.name) != "RestartButton") {
            // One show call for a shown panel, none for a skipped one. For the two names left out
            // here only the final state is fixed, not the number of calls.
            EXPECT_EQ(panel->shows, c.shown ? 1 : 0);
        }
        if (std::string(c.name) == "FreeMapButton") {
            // Both FreeMapButton rows check this, so the button gets its place even when the count
            // of 3 keeps it hidden.
            EXPECT_FLOAT_EQ(panel->onScreen.x, 0.85f);
            EXPECT_FLOAT_EQ(panel->onScreen.y, 0.24f);
        }
        // No frame runs in this loop, so the panel is destroyed at once; otherwise rows that
        // repeat a name would leave two panels with that name in the scene.
        engine::DestroyImmediate(&panel->gameObject());
    }
}

TEST_F(GameManagerTest, TheBackMenuOpensOnlyInAPause) {
    auto* backMenuTemplate = MakeTemplate<Gm7Panel>(templates, "BackMenu");
    Gm7Panel* play = ScenePanel("Play");
    Gm7Panel* pause = ScenePanel("Pause");
    MakeManager([&](SkiGameManager& m) {
        m.guiBackMenuPrefab = &backMenuTemplate->gameObject();
        m.panels.onPlayShowTransitions = {play};
        m.panels.onPauseShowTransitions = {pause};
    });
    StartPlaying();
    // The run is not paused, so the request is dropped. It is not kept for later either: the menu
    // is asked for again after the pause.
    gm->SetShowBackMenu(true);
    EXPECT_FALSE(gm->ShowBackMenu());
    gm->SetPaused(true);
    ASSERT_TRUE(pause->showing);
    gm->SetShowBackMenu(true);
    EXPECT_TRUE(gm->ShowBackMenu());
    // The menu takes both groups off, the play group as well as the pause group, and closing it
    // brings both back.
    EXPECT_FALSE(play->showing);
    EXPECT_FALSE(pause->showing);
    gm->SetShowBackMenu(false);
    EXPECT_FALSE(gm->ShowBackMenu());
    EXPECT_TRUE(play->showing);
    EXPECT_TRUE(pause->showing);
}

TEST_F(GameManagerTest, TheTrailTutorialShowsOnTheFirstTitleAfterARun) {
    std::vector<int> categories;
    ManagerLinks::Get().screens.showTutorialCategory = [&](int c) { categories.push_back(c); };
    MakeManager();
    ASSERT_TRUE(RunUntil(State::Title));
    // The tutorial follows the title after a short wait, so an empty list proves something only
    // once that wait is over.
    Run(0.6f);
    EXPECT_TRUE(categories.empty());
    // Two visits but one entry in the list: the first return to the title shows category 2 and the
    // second stays quiet.
    for (int visit = 0; visit < 2; ++visit) {
        gm->StartSkiing();
        // No frame runs after the start, so the skier has not spawned yet. Starting a run is
        // enough to count for the tutorial.
        gm->Restart(SkiGameManager::RestartMode::QuickTitle);
        ASSERT_TRUE(RunUntil(State::Title));
        Run(0.6f);
    }
    EXPECT_EQ(categories, std::vector<int>{2});
    // The mark is kept in the device preferences, not in the profile.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("isfirsthome"), 1);
}

TEST_F(GameManagerTest, EveryTwentiethThankYouShowsTheThankYouPage) {
    std::vector<int> categories;
    ManagerLinks::Get().screens.showTutorialCategory = [&](int c) { categories.push_back(c); };
    MakeManager();
    // Two pages in 41 presses and a stored count of 1 show that the counter starts over with each
    // page; a running count would end at 41.
    for (int i = 0; i < 41; ++i) gm->ClickThankYouButton();
    EXPECT_EQ(categories, (std::vector<int>{4, 4}));
    EXPECT_EQ(GameState::GetInt("clickthankyoucount"), 1);
}

TEST_F(GameManagerTest, ClosingTheGameSavesWhatTheRunEarned) {
    MakeManager();
    StartPlaying();
    gm->IncrementCollectableCount(5);
    // The profile must be modified before the quit, or the last check would pass without any save.
    ASSERT_TRUE(GameState::PersistentProfile()->IsModified());
    engine::World::Get().ApplicationQuit();
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
}

}  // namespace
