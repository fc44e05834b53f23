// Coming back to the title leaves it as a title: its menu shows and nothing of a run stays on it,
// whichever way the player came back.
#include "AppFixture.h"

#include "core/TransitionPanel.h"
#include "gui/GUIAvalancheWarning.h"
#include "gui/GUIHomeButton.h"
#include "gui/GUITutorials.h"
#include "gui/GUITutorialsButton.h"

#include "engine/GameObject.h"

namespace {

using State = SkiGameManager::State;

class BackToTheTitleTest : public apptest::GameTest {
protected:
    static bool TitleMenuShows() {
        engine::GameObject* title = engine::GameObject::Find("/GUI/TitlePanel");
        const TransitionPanel* panel = title ? title->GetComponent<TransitionPanel>() : nullptr;
        return panel && panel->IsShowing();
    }
};

// The first general tutorial hides the title's menu while it teaches; the help toggle closes it
// before its last page, and the menu must come back then, not only once the pages are read.
TEST_F(BackToTheTitleTest, ClosingTheFirstTutorialWithTheHelpToggleBringsTheMenuBack) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return GUITutorials::Instance() && GUITutorials::Instance()->IsShowing(); }, 45 * 20));
    GUITutorials* tutorials = GUITutorials::Instance();
    ASSERT_EQ(tutorials->CurrentCategory(), GUITutorials::Category::None);
    EXPECT_FALSE(TitleMenuShows());
    auto* help = engine::FindObjectOfType<GUITutorialsButton>();
    ASSERT_NE(help, nullptr);
    help->SetToggled(false);
    Frames(45 * 2);
    EXPECT_FALSE(tutorials->IsShowing());
    EXPECT_EQ(Gm().state(), State::Title);
    EXPECT_TRUE(TitleMenuShows());
}

// The avalanche's sign stands on screen from the hand-over to a run; the pause's main-menu button
// ends the run with the avalanche gone, and the sign must go with it.
TEST_F(BackToTheTitleTest, LeavingARunThroughThePauseTakesTheAvalancheSignOff) {
    ReadTheTutorial();
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    Frames(90);
    Gm().StartSkiing();
    const GUIAvalancheWarning* warning = GUIAvalancheWarning::Instance();
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(StepUntil([&] { return warning->Visible(); }, 45 * 10));
    Gm().SetPaused(true);
    Frames(45);
    auto* home = engine::FindObjectOfType<GUIHomeButton>();
    ASSERT_NE(home, nullptr);
    home->Click(engine::Vector3(0.f));  // asks first
    Frames(45);
    auto* mainMenu = engine::FindObjectOfType<GUIBackMenu>();
    ASSERT_NE(mainMenu, nullptr);
    mainMenu->Click(engine::Vector3(0.f));
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    Frames(45 * 3);
    EXPECT_FALSE(warning->Visible());
}

}  // namespace
