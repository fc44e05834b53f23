// The tutorials: the chain of unseen categories on the game's clock, what the general tutorial
// gathers, the page and close buttons, a slope's own pages, and the first title of a new player.
#include "core/SkiGameManagerFixture.h"
#include "gui/GUITutorialPageButton.h"
#include "gui/GUITutorials.h"
#include "gui/GUITutorialsButton.h"

#include "engine/World.h"
#include "persistence/GameState.h"

using namespace gmtest;
using Category = GUITutorials::Category;

namespace {

class TutorialsTest : public GameManagerTest {
protected:
    GUITutorials* tutorials = nullptr;
    GUITransitionAnimator* animator = nullptr;
    int startingSkiers = 1, slopes = 1;

    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        ManagerLinks::Get().items.unlockedItemCount = [this](const std::string& set) {
            return set == "slope" ? slopes : set == "starting_skier" ? startingSkiers : 0;
        };
    }

    void MakePanel() {
        auto* blip = engine::GameObject::Create("Blip", &templates->transform())->AddComponent<GUIPageBlip>();
        auto* object = engine::GameObject::Create("Tutorials");
        object->SetActive(false);
        animator = object->AddComponent<GUITransitionAnimator>();
        animator->transitionOutTime = 0.4f;
        animator->initialState = GUITransitionAnimator::InitialState::Hidden;
        animator->disallowDeactivate = true;
        tutorials = object->AddComponent<GUITutorials>();
        tutorials->transitionAnimator = animator;
        tutorials->autoShowDelay = 5.f;
        tutorials->pageBlipPrefab = blip;
        tutorials->pageSets = {{"basics", Category::None, {"n1", "n2", "n3"}},
                               {"skiers", Category::StartingSkier, {"s1"}},
                               {"slopes", Category::Trail, {"t1", "t2"}}};
        auto child = [&](const char* name) { return engine::GameObject::Create(name, &object->transform()); };
        tutorials->closeButton = child("Close")->AddComponent<GUIButton>();
        auto* left = child("Left")->AddComponent<GUITutorialPageButton>();
        left->moveRight = false;
        tutorials->leftButton = left;
        tutorials->rightButton = child("Right")->AddComponent<GUITutorialPageButton>();
        object->SetActive(true);
        Frame();
    }
    bool Seen(Category c) const { return GameState::HasKey(GUITutorials::GetCategoryKey(c)); }
    bool CloseShown() const { return tutorials->closeButton->gameObject().activeSelf(); }
    bool LeftShown() const { return tutorials->leftButton->gameObject().activeSelf(); }
    bool RightShown() const { return tutorials->rightButton->gameObject().activeSelf(); }
};

// A new player's chain: the general tutorial, then the starting skiers once two are owned, then the
// slopes once more than one is owned; each read to its end is stored, and none comes again.
TEST_F(TutorialsTest, TheChainShowsEachUnseenCategoryOnceOnTheGameClock) {
    MakePanel();
    tutorials->UpdateAutoShow();
    EXPECT_TRUE(tutorials->AutoShow());
    EXPECT_FALSE(tutorials->IsShowing());
    Run(0.3f);
    EXPECT_FALSE(tutorials->IsShowing());  // it follows the panel that slides out
    Run(0.2f);
    ASSERT_TRUE(tutorials->IsShowing());
    EXPECT_EQ(tutorials->ActivePages(), (std::vector<std::string>{"n1", "n2", "n3"}));
    EXPECT_FALSE(CloseShown());
    EXPECT_FALSE(LeftShown());  // an automatic tutorial is read to its end before paging back
    EXPECT_TRUE(RightShown());
    int dots = 0;
    for (const auto& blip : tutorials->PageBlips()) dots += blip->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(dots, 3);

    tutorials->rightButton->Click(engine::Vector3(0.f));
    EXPECT_FALSE(LeftShown());
    EXPECT_FALSE(Seen(Category::None));
    tutorials->rightButton->Click(engine::Vector3(0.f));
    EXPECT_TRUE(Seen(Category::None));
    EXPECT_TRUE(LeftShown());
    EXPECT_FALSE(RightShown());
    Run(1.5f);
    EXPECT_FALSE(CloseShown());  // the general tutorial's first showing ends with the run

    // The run started and the next title asks again: nothing more is due while one starting skier
    // and one slope are owned.
    tutorials->Hide();
    EXPECT_FALSE(tutorials->IsShowing());
    tutorials->UpdateAutoShow();
    EXPECT_FALSE(tutorials->AutoShow());

    // A second starting skier: its tutorial, one page, seen at once; its close button a second later.
    startingSkiers = 2;
    slopes = 2;
    tutorials->UpdateAutoShow();
    Run(0.5f);
    ASSERT_TRUE(tutorials->IsShowing());
    EXPECT_EQ(tutorials->CurrentCategory(), Category::StartingSkier);
    EXPECT_TRUE(Seen(Category::StartingSkier));
    EXPECT_FALSE(LeftShown() || RightShown());
    Run(0.7f);
    EXPECT_FALSE(CloseShown());
    Run(0.4f);
    EXPECT_TRUE(CloseShown());
    // Closing it chains the slopes' tutorial.
    tutorials->closeButton->OnClick();
    EXPECT_TRUE(tutorials->AutoShow());
    Run(0.5f);
    ASSERT_TRUE(tutorials->IsShowing());
    EXPECT_EQ(tutorials->ActivePages(), (std::vector<std::string>{"t1", "t2"}));
    tutorials->MoveRight();
    EXPECT_TRUE(Seen(Category::Trail));
    Run(1.1f);
    tutorials->closeButton->OnClick();
    EXPECT_FALSE(tutorials->AutoShow());
    Run(1.f);
    EXPECT_FALSE(tutorials->IsShowing());
    // All seen: never again.
    tutorials->UpdateAutoShow();
    EXPECT_FALSE(tutorials->AutoShow());
}

// The help shows the general pages followed by every tutorial already seen, and its close chains nothing.
TEST_F(TutorialsTest, TheHelpGathersWhatWasSeenAndASlopeMayBringItsOwnPages) {
    MakePanel();
    GameState::SetInt(GUITutorials::GetCategoryKey(Category::StartingSkier), 1);
    auto* help = engine::GameObject::Create("Help")->AddComponent<GUITutorialsButton>();
    help->SetToggled(true);
    ASSERT_TRUE(tutorials->IsShowing());
    EXPECT_TRUE(help->Toggled());
    EXPECT_EQ(tutorials->ActivePages(), (std::vector<std::string>{"n1", "n2", "n3", "s1"}));
    EXPECT_FALSE(Seen(Category::None));  // opened, not read
    help->SetToggled(false);
    EXPECT_FALSE(tutorials->IsShowing());
    EXPECT_FALSE(tutorials->AutoShow());

    // The equipped slope's own pages stand in for the slopes' while it is equipped.
    tutorials->AddPageSetOverride({"holly_slopes", Category::Trail, {"h1"}});
    tutorials->ShowCategory(Category::Trail);
    EXPECT_EQ(tutorials->ActivePages(), (std::vector<std::string>{"h1"}));
    tutorials->RemovePageSetOverride("holly_slopes");
    tutorials->ShowCategory(Category::Trail);
    EXPECT_EQ(tutorials->ActivePages(), (std::vector<std::string>{"t1", "t2"}));
    // Paging back and forth does not store it again; the key stays as written.
    tutorials->MoveRight();
    GameState::SetInt(GUITutorials::GetCategoryKey(Category::Trail), 7);
    tutorials->MoveLeft();
    tutorials->MoveRight();
    EXPECT_EQ(GameState::GetInt(GUITutorials::GetCategoryKey(Category::Trail)), 7);
}

// A new player's first title: the general tutorial comes by itself, the start button still starts a
// run, which ends it; once read, the tutorial never holds the title or a run back again.
TEST_F(TutorialsTest, TheFirstTitleTeachesAndNeverBlocksARun) {
    MakePanel();
    MakeManager([&](SkiGameManager& m) { tutorials->gameManager = &m; });
    EXPECT_TRUE(ManagerLinks::Get().screens.tutorialsDue());
    // A run started before it came keeps it from coming over the run.
    ASSERT_TRUE(RunUntil(State::Title));
    ASSERT_FALSE(tutorials->IsShowing());
    gm->StartSkiing();
    ASSERT_TRUE(RunUntil(State::Playing));
    Run(6.f);
    EXPECT_FALSE(tutorials->IsShowing());
    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    ASSERT_TRUE(RunUntil(State::Title));
    Run(6.f);
    ASSERT_TRUE(tutorials->IsShowing());
    EXPECT_EQ(tutorials->CurrentCategory(), Category::None);
    gm->StartSkiing();
    ASSERT_TRUE(RunUntil(State::Playing));
    EXPECT_FALSE(tutorials->IsShowing());
    // Not read to its end: it comes again on the next title, and this time it is read.
    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    ASSERT_TRUE(RunUntil(State::Title));
    Run(6.f);
    ASSERT_TRUE(tutorials->IsShowing());
    tutorials->SelectPage(2);
    EXPECT_TRUE(Seen(Category::None));
    gm->StartSkiing();
    ASSERT_TRUE(RunUntil(State::Playing));
    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    ASSERT_TRUE(RunUntil(State::Title));
    EXPECT_FALSE(ManagerLinks::Get().screens.tutorialsShowingOrDue());
    // The title's menu comes in, and with it, once, the hint that slopes can be changed.
    Run(6.f);
    ASSERT_TRUE(tutorials->IsShowing());
    EXPECT_EQ(tutorials->CurrentCategory(), Category::Trail);
    Run(1.2f);
    tutorials->closeButton->OnClick();
    Run(1.f);
    EXPECT_FALSE(tutorials->IsShowing());
    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    ASSERT_TRUE(RunUntil(State::Title));
    Run(6.f);
    EXPECT_FALSE(tutorials->IsShowing());
}

}  // namespace
