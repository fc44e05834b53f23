// The title's rolling menu: its tab rolls it out and in (in closing the menu windows), the game
// manager slides it off screen with or without putting it away, a blocking popup leaves the tab as it
// is, and its badge advertises the first promoted game not looked at until every one has been.
#include "core/SkiGameManagerFixture.h"

#include "gui/GUIOtherGames.h"
#include "gui/GUIRolloutButton.h"
#include "gui/GUITransitionAnimator.h"

#include "persistence/GameState.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <functional>
#include <vector>

namespace {

using MenuState = GUIRolloutButton::State;

// Drives the menu both by taps and through the game manager's own handle on it, and checks the
// state at once but the place only after the slide. SetUp wires menu and manager to each other
// inside the MakeManager callback, and replaces two manager links with lambdas that record
// challenge screen requests and report whether a popup blocks. The places are viewport points
// turned into world points by the GUI camera, so the camera has to exist before the manager is
// made. The promoted games come from a template that the manager uses as its prefab.
class RolloutMenuTest : public gmtest::GameManagerTest {
protected:
    GUIRolloutButton* menu = nullptr;
    std::vector<bool> challengeScreen;  // what the menu asked of the challenges screen
    // The link's lambda reads this at the moment of the call, so a test can change it between two
    // taps.
    bool blocking = false;

    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        auto& links = ManagerLinks::Get();
        links.scoring.showChallengeScreen = [this](bool show) { challengeScreen.push_back(show); };
        links.publisher.blockingPopupShowing = [this] { return blocking; };

        auto* camObject = engine::GameObject::Create("GUICamera");
        auto* camera = camObject->AddComponent<engine::Camera>();
        // With 7.5 units above and below its centre, the view is 15 units high. A viewport y of
        // 0.95 is then (0.95 - 0.5) * 15 = 6.75, inside the top edge, and 1.2 is 10.5, above it.
        camera->orthographicSize = 7.5f;
        camObject->transform().SetPosition(engine::Vector3(0.f, 0.f, -10.f));

        auto* games = engine::GameObject::Create("OtherGamesPanel", &templates->transform());
        games->AddComponent<GUITransitionAnimator>()->initialState = GUITransitionAnimator::InitialState::Hidden;
        auto* carousel = games->AddComponent<GUIOtherGames>();
        // Two games are enough to tell "some looked at" from "all looked at", and the differing
        // texture names show which one the badge advertises.
        for (const char* name : {"a", "b"}) {
            GUIOtherGames::GameInfo g;
            g.name = name;
            g.breadcrumbTextureName = std::string("badge_") + name;
            g.googlePlayUrl = std::string("https://") + name + ".example/";
            carousel->games.push_back(g);
        }

        auto* go = engine::GameObject::Create("Menu");
        // The menu is kept inactive until its places and its badge are set, because enabling is
        // what places it.
        go->SetActive(false);
        menu = go->AddComponent<GUIRolloutButton>();
        menu->minimisedScreenPos = engine::Vector3(0.05f, 0.95f, 10.f);
        menu->offScreenPos = engine::Vector3(0.05f, 1.2f, 10.f);
        menu->expandedOffset = engine::Vector3(8.f, 0.f, 0.f);
        auto* badge = engine::GameObject::Create("Badge", &go->transform());
        menu->promoBreadcrumb = badge->AddComponent<engine::MeshRenderer>();
        go->SetActive(true);
        MakeManager([&](SkiGameManager& m) {
            m.guiCamera = camera;
            m.rolloutButton = menu;
            menu->gameManager = &m;
            m.guiOtherGamesPrefab = games;
        });
        Run(0.1f);
    }
    bool Active() const { return menu->gameObject().activeSelf(); }
    engine::Vector3 Place(const engine::Vector3& viewport) const { return gm->guiCamera->ViewportToWorldPoint(viewport); }
};

TEST_F(RolloutMenuTest, TheTabAndTheGameManagerMoveTheMenuBetweenItsThreePlaces) {
    // The expanded offset is in world units, added after the conversion, so rolling out moves the
    // menu 8 units to the right and leaves its height alone.
    const engine::Vector3 in = Place(menu->minimisedScreenPos), out = in + menu->expandedOffset,
                          away = Place(menu->offScreenPos);
    struct Step {
        const char* what;
        std::function<void(GUIRolloutButton&)> act;
        MenuState state;      // at once
        bool activeAfter;     // once every slide is over
        engine::Vector3 at;   // likewise
    };
    RolloutMenu& managed = *gm->Rollout();
    // The steps share one menu and run in order, each starting from where the one before left it.
    // Moving or removing a step changes what the next one tests.
    const Step steps[] = {
        {"a tap rolls it out", [](GUIRolloutButton& m) { m.Click(engine::Vector3(0.f)); }, MenuState::Expanded, true, out},
        {"a second tap rolls it in", [](GUIRolloutButton& m) { m.Click(engine::Vector3(0.f)); }, MenuState::Minimised, true, in},
        {"hidden for the shop", [&](GUIRolloutButton&) { managed.Hide(false); }, MenuState::Hidden, true, away},
        {"back on the title", [&](GUIRolloutButton&) { managed.Show(); }, MenuState::Minimised, true, in},
        {"rolled out, then hidden twice for a run",
         [&](GUIRolloutButton& m) {
             m.Expand();
             // The second call arrives while the first slide is still running, and must neither
             // restart the menu from another state nor stop it from being put away at the end.
             managed.Hide(true);
             managed.Hide(true);
         },
         MenuState::Hidden, false, away},
        {"shown again after the run", [&](GUIRolloutButton&) { managed.Show(); }, MenuState::Minimised, true, in},
        {"shown while a run's hide still slides",
         [&](GUIRolloutButton&) {
             // Hide(true) would switch the object off when its slide ends. Show has to cancel
             // that, or the menu would vanish a moment after it came back.
             managed.Hide(true);
             managed.Show();
         },
         MenuState::Minimised, true, in},
        {"snapped away", [&](GUIRolloutButton&) { managed.SnapHide(); }, MenuState::Hidden, false, away},
        {"snapped back", [&](GUIRolloutButton&) { managed.SnapShow(); }, MenuState::Minimised, true, in},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*menu);
        EXPECT_EQ(menu->state(), s.state);
        Run(1.f);
        EXPECT_EQ(Active(), s.activeAfter);
        // A menu that was put away is inactive, so its position is not compared.
        if (s.activeAfter) {
            EXPECT_NEAR(menu->transform().position().x, s.at.x, 0.01f);
            EXPECT_NEAR(menu->transform().position().y, s.at.y, 0.01f);
        }
    }
    // A run's hide ends rolled in, so the next enabling places the menu without a slide.
    managed.Hide(true);
    Run(1.f);
    // The state read Hidden right after the same call in the steps above; it turns to Minimised
    // only once the slide is over.
    EXPECT_EQ(menu->state(), MenuState::Minimised);
}

TEST_F(RolloutMenuTest, RollingInClosesTheMenuWindowsAndABlockingPopupLeavesTheTab) {
    menu->Expand();
    gm->SetShowOtherGamesGUI(true);
    Run(0.5f);
    ASSERT_TRUE(gm->ShowOtherGamesGUI());
    // Forgets requests made while opening, so the comparison below sees just those that come from
    // rolling in: a single false.
    challengeScreen.clear();
    menu->Click(engine::Vector3(0.f));
    EXPECT_EQ(menu->state(), MenuState::Minimised);
    EXPECT_FALSE(gm->ShowOtherGamesGUI());
    EXPECT_EQ(challengeScreen, std::vector<bool>{false});

    blocking = true;
    menu->Click(engine::Vector3(0.f));
    // Without the block this tap would have rolled the menu out. The same tap does so below once
    // the block is lifted, which shows that the refused one left nothing behind.
    EXPECT_EQ(menu->state(), MenuState::Minimised);
    blocking = false;
    menu->Click(engine::Vector3(0.f));
    EXPECT_EQ(menu->state(), MenuState::Expanded);
}

TEST_F(RolloutMenuTest, TheBadgeShowsTheFirstGameNotLookedAtUntilAllHaveBeen) {
    engine::GameObject& badge = menu->promoBreadcrumb->gameObject();
    EXPECT_TRUE(badge.activeSelf());
    // This is the carousel the manager made from the template. The template's own component would
    // not know what has been shown.
    auto* carousel = gm->GUIOtherGames()->gameObject().GetComponent<GUIOtherGames>();
    ASSERT_NE(carousel, nullptr);
    menu->Expand();
    gm->SetShowOtherGamesGUI(true);  // shows "a"
    Run(0.5f);
    // Opening the panel is enough to count "a" as looked at, so the next badge is that of "b".
    EXPECT_EQ(carousel->GetNextBreadcrumbTextureName(), "badge_b");
    menu->Minimise();
    // One of the two games is still unseen, so rolling in keeps the badge.
    EXPECT_TRUE(badge.activeSelf());
    menu->Expand();
    gm->SetShowOtherGamesGUI(true);
    Run(0.5f);
    carousel->MoveRight();  // shows "b"
    menu->Minimise();
    EXPECT_FALSE(badge.activeSelf()) << "every game has been looked at";
}

}  // namespace
