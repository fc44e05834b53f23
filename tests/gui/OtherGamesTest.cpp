// The other-games carousel: only games with a link for this platform take part, the arrows wrap at
// both ends, each game shown is marked viewed and stops being the menu badge's game, the link buttons
// open the shown game's web page and nothing that is not a web address; the menu's switch opens the
// panel over the other menu windows and the back key closes it.
#include "core/SkiGameManagerFixture.h"

#include "gui/GUIOtherGames.h"
#include "gui/GUITransitionAnimator.h"

#include "persistence/GameState.h"
#include "platform/UrlOpener.h"

#include "engine/input/Input.h"

#include <string>
#include <vector>

namespace {

using Game = GUIOtherGames::GameInfo;

// An empty url makes a game without a link for this platform, and an empty badge one that the menu
// badge passes over.
Game MakeGame(const std::string& name, const std::string& url, const std::string& badge) {
    Game g;
    g.name = name;
    g.textureName = "pic_" + name;
    g.breadcrumbTextureName = badge;
    g.googlePlayUrl = url;
    return g;
}

// Swaps the URL opener for a recorder, so a click leaves its address in `opened`, in order, and no
// browser starts.
class OtherGamesTest : public gmtest::GameManagerTest {
protected:
    std::vector<std::string> opened;
    engine::GameObject* panelTemplate = nullptr;

    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        platform::UrlOpener::Install([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        // The installed opener captures this fixture, so it is taken out before the fixture goes.
        // The input reset keeps a pressed key from reaching the next test.
        platform::UrlOpener::Install(nullptr);
        engine::Input::Reset();
        GameManagerTest::TearDown();
    }

    // A panel with arrows and one link button, made on `parent` (or loose) from these games.
    static GUIOtherGames* MakePanel(const std::vector<Game>& games, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create("OtherGames", parent ? &parent->transform() : nullptr);
        // Inactive until the games, the animator and the buttons are wired, so the panel starts
        // with all of them in place.
        go->SetActive(false);
        auto* animator = go->AddComponent<GUITransitionAnimator>();
        animator->initialState = GUITransitionAnimator::InitialState::Hidden;
        auto* panel = go->AddComponent<GUIOtherGames>();
        panel->games = games;
        panel->transitionAnimator = animator;
        panel->leftButton = engine::GameObject::Create("Left", &go->transform())->AddComponent<GUIButton>();
        panel->rightButton = engine::GameObject::Create("Right", &go->transform())->AddComponent<GUIButton>();
        panel->linkButtons.push_back(engine::GameObject::Create("Get", &go->transform())->AddComponent<GUIButton>());
        go->SetActive(true);
        return panel;
    }
    // The index counts within the available games, not within the list the panel was given. It
    // must not be -1, which is its value when there are none.
    static std::string ShownName(const GUIOtherGames& p) { return p.AvailableGames()[size_t(p.GameIndex())].name; }
    static bool Viewed(const std::string& name) { return GameState::GetInt(name + "_banner_viewed") == 1; }
};

TEST_F(OtherGamesTest, TheArrowsWrapOverThePlatformsGamesAndEachGameShownLeavesTheBadge) {
    MakeManager();
    GUIOtherGames* p = MakePanel({MakeGame("a", "https://a.example/", ""), MakeGame("nolink", "", "badge_n"),
                                  MakeGame("b", "https://b.example/", "badge_b"), MakeGame("c", "https://c.example/", "badge_c")});
    Frame();
    ASSERT_EQ(p->AvailableGames().size(), 3u);  // no link for this platform: not in the carousel
    ASSERT_EQ(p->GameIndex(), 0);
    EXPECT_FALSE(Viewed("a")) << "made hidden, nothing was shown yet";
    // "a" has no picture and "nolink" is not in the carousel, so the first badge left is that of
    // "b".
    EXPECT_EQ(p->GetNextBreadcrumbTextureName(), "badge_b");  // "a" has no badge picture

    struct Step {
        bool right;
        const char* shown;
        const char* badge;  // after it
    };
    // From "a", left wraps to "c" and leaves the badge with "b"; left again shows "b" and no badge
    // remains. Then right goes to "c", wraps to "a" and ends on "b", which the link button opens
    // below.
    const Step steps[] = {{false, "c", "badge_b"}, {false, "b", ""}, {true, "c", ""}, {true, "a", ""}, {true, "b", ""}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        (s.right ? p->rightButton : p->leftButton).Get()->Click(engine::Vector3(0.f));
        EXPECT_EQ(ShownName(*p), s.shown);
        EXPECT_TRUE(Viewed(s.shown));
        EXPECT_EQ(p->GetNextBreadcrumbTextureName(), s.badge);
    }
    // Being left out of the carousel also means never being marked as viewed.
    EXPECT_FALSE(Viewed("nolink"));

    // The link button opens the game shown.
    p->linkButtons[0].Get()->Click(engine::Vector3(0.f));
    EXPECT_EQ(opened, std::vector<std::string>{"https://b.example/"});
}

TEST_F(OtherGamesTest, OneGameOrNoneKeepsTheArrowsAndLinksSafe) {
    MakeManager();
    GUIOtherGames* one = MakePanel({MakeGame("solo", "https://solo.example/", "")});
    GUIOtherGames* none = MakePanel({MakeGame("nolink", "", "badge")});
    Frame();
    // With a single game both arrows wrap onto the game itself, so the index stays at 0.
    for (GUIButton* arrow : {one->leftButton.Get(), one->rightButton.Get()}) {
        arrow->Click(engine::Vector3(0.f));
        EXPECT_EQ(one->GameIndex(), 0);
    }
    EXPECT_EQ(none->GameIndex(), -1);
    // With no game the index is -1, and every button must cope with that without looking up a game
    // or opening anything.
    none->leftButton.Get()->Click(engine::Vector3(0.f));
    none->rightButton.Get()->Click(engine::Vector3(0.f));
    none->linkButtons[0].Get()->Click(engine::Vector3(0.f));
    EXPECT_EQ(none->GameIndex(), -1);
    EXPECT_EQ(none->GetNextBreadcrumbTextureName(), "");
    EXPECT_TRUE(opened.empty());
}

TEST_F(OtherGamesTest, OnlyWebAddressesAreTakenOrOpened) {
    // Covers other schemes, a space inside the address and a scheme with no host. Each one has to
    // be refused twice: by Validate() in the panel's data and by the link button when clicked.
    const char* bad[] = {"file:///etc/passwd", "javascript:alert(1)", "https://x.example/a b", "ftp://x.example/", "https://"};
    for (const char* url : bad) {
        SCOPED_TRACE(url);
        GUIOtherGames panel;
        panel.games = {MakeGame("g", url, "")};
        engine::FieldErrors errors;
        panel.Validate(errors);
        EXPECT_FALSE(errors.Empty());

        auto* go = engine::GameObject::Create("Link");
        auto* link = go->AddComponent<GUIOtherGameLinkButton>();
        link->url = url;
        link->Click(engine::Vector3(0.f));
    }
    // Checked once after the loop, so a single address opened by any of the clicks fails the test.
    EXPECT_TRUE(opened.empty());
    GUIOtherGames good;
    // Plain http and a query string are accepted, so the check does not ask for https.
    good.games = {MakeGame("g", "http://g.example/page?x=1", "")};
    engine::FieldErrors errors;
    good.Validate(errors);
    EXPECT_TRUE(errors.Empty());
}

TEST_F(OtherGamesTest, TheMenuSwitchOpensThePanelAndTheBackKeyClosesIt) {
    panelTemplate = engine::GameObject::Create("OtherGamesPanel", &templates->transform());
    panelTemplate->AddComponent<GUITransitionAnimator>()->initialState = GUITransitionAnimator::InitialState::Hidden;
    auto* close = engine::GameObject::Create("Close", &panelTemplate->transform())->AddComponent<GUIOtherGamesButton>();
    // Lets the back key act as a click on this button, so the test closes the panel without
    // touching the switch.
    close->clickOnBackPress = true;
    // The manager exists only from this callback on, so the template's close button gets its
    // reference here.
    MakeManager([&](SkiGameManager& m) {
        m.guiOtherGamesPrefab = panelTemplate;
        close->gameManager = &m;
    });
    ASSERT_TRUE(RunUntil(gmtest::State::Title));
    auto* go = engine::GameObject::Create("Switch");
    go->SetActive(false);
    auto* button = go->AddComponent<GUIOtherGamesButton>();
    button->gameManager = gm;
    button->activeSprite = engine::GameObject::Create("On", &go->transform());
    button->inactiveSprite = engine::GameObject::Create("Off", &go->transform());
    go->SetActive(true);
    Frame();

    button->Click(engine::Vector3(0.f));
    Run(0.5f);
    EXPECT_TRUE(gm->ShowOtherGamesGUI());
    EXPECT_TRUE(button->activeSprite.Get()->activeSelf());
    // Held down for one frame so that the press is seen, then released before the panel gets time
    // to close.
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Frame();
    engine::Input::KeyUp(engine::KeyCode::Escape);
    Run(0.5f);
    EXPECT_FALSE(gm->ShowOtherGamesGUI());
    // The switch was not clicked to close the panel, so its sprite has to follow the manager's
    // state, not its own clicks.
    EXPECT_TRUE(button->inactiveSprite.Get()->activeSelf());
}

}  // namespace
