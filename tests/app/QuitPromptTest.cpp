// The back key on the title asks before the game ends: the quit prompt's yes saves and leaves, its no
// and the back key close it and the title carries on.
#include "AppFixture.h"

#include "core/SkiGameManager.h"
#include "gui/GUIButton.h"
#include "persistence/GameState.h"

#include "engine/input/Input.h"

namespace {

using State = SkiGameManager::State;

class QuitPromptTest : public apptest::GameTest {
protected:
    static void Back() {
        PressBack();
        Frames(20);
    }
    static void Touch(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(std::string("/GameManager/") + name);
        ASSERT_NE(object, nullptr) << name;
        GUIButton* button = object->GetComponent<GUIButton>();
        ASSERT_TRUE(button && object->activeInHierarchy() && button->IsActive()) << name;
        button->Click(object->transform().position());
        Frames(20);
    }
};

TEST_F(QuitPromptTest, TheBackKeyAsksAndOnlyYesLeavesWithTheGameSaved) {
    ReadTheTutorial();
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    Frames(45);
    const struct {
        const char* name;
        std::function<void()> answer;
    } noes[] = {
        {"the no button", [] { Touch("QuitPanel/NoButton"); }},
        {"the back key", [] { Back(); }},
    };
    for (const auto& no : noes) {
        SCOPED_TRACE(no.name);
        Back();
        ASSERT_TRUE(Gm().ShowQuitGUI());
        EXPECT_TRUE(Gm().panduanPingbi()) << "the title's buttons wait while it asks";
        no.answer();
        EXPECT_FALSE(Gm().ShowQuitGUI());
        EXPECT_FALSE(engine::Application::QuitRequested());
        EXPECT_EQ(Gm().state(), State::Title);
    }
    Back();
    GameState::SetInt("quit_marker", 7);  // written only by the save that leaving makes
    Touch("QuitPanel/YesButton");
    EXPECT_TRUE(engine::Application::QuitRequested());
    Forget();
    platform::Folders::Configure(root.path());
    GameState::Synchronise();
    EXPECT_EQ(GameState::GetInt("quit_marker", 0), 7);
}

}  // namespace
