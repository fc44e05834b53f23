// The title menu's board button opens the board without its online panel and closes it again; the
// results open it with the online panel, whose sign-in button shakes when the platform says no.
#include "AppFixture.h"

#include "core/SkiGameManager.h"
#include "gui/GUIButton.h"
#include "gui/GUILeaderboard.h"
#include "gui/GUILeaderboardButton.h"
#include "platform/PrefKeys.h"

#include "engine/Math.h"
#include "engine/input/Input.h"

namespace {

using State = SkiGameManager::State;

// Drives the board button through one session of the real game, first from the title and then from
// the results of a finished run. Touch presses buttons by their scene path, and Online fetches the
// panel that tells the two openings apart. The steps build on each other: the board must be closed
// and the state back at Title before the run starts, and the sign-in check needs the board that
// the results open.
class LeaderboardButtonTest : public apptest::GameTest {
protected:
    // Click is called on the button itself, so the checks before it stand in for what a player
    // needs: the object exists, is active in the hierarchy and its button is active. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    static void Touch(const std::string& path) {
        engine::GameObject* object = engine::GameObject::Find(path);
        ASSERT_NE(object, nullptr) << path;
        GUIButton* button = object->GetComponent<GUIButton>();
        ASSERT_TRUE(button && object->activeInHierarchy() && button->IsActive()) << path;
        button->Click(object->transform().position());
    }
    // Null when there is no board instance, so callers check the pointer before they read the
    // panel.
    static engine::GameObject* Online() {
        return GUILeaderboard::Instance() ? GUILeaderboard::Instance()->onlineLeaderboardPanel.Get() : nullptr;
    }
};

TEST_F(LeaderboardButtonTest, TheMenuOpensTheBoardWithoutItsOnlinePanelAndTheResultsWithIt) {
    ReadTheTutorial();
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    Frames(60);
    const char* button = "/GUI/Menu/Buttons/LeaderboardButton";
    Touch(button);
    Frames(45);
    ASSERT_TRUE(Gm().ShowLeaderboardGUI());
    ASSERT_NE(Online(), nullptr);
    EXPECT_FALSE(Online()->activeSelf());
    auto* boardButton = engine::GameObject::Find(button)->GetComponent<GUILeaderboardButton>();
    ASSERT_NE(boardButton, nullptr);
    EXPECT_TRUE(boardButton->activeImage->activeSelf());
    EXPECT_FALSE(boardButton->inactiveImage->activeSelf());
    Touch(button);
    Frames(45);
    EXPECT_FALSE(Gm().ShowLeaderboardGUI());
    EXPECT_FALSE(boardButton->activeImage->activeSelf());
    EXPECT_TRUE(boardButton->inactiveImage->activeSelf());
    // The back key closes a board opened from the menu too.
    Touch(button);
    Frames(45);
    PressBack();
    Frames(45);
    EXPECT_FALSE(Gm().ShowLeaderboardGUI());
    EXPECT_EQ(Gm().state(), State::Title);

    Gm().StartSkiing();
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Playing; }));
    Gm().toFinish();
    ASSERT_TRUE(StepUntil([] {
        // The wait itself ends name entry, once its timer has passed 1.5; a run that goes straight
        // to the board skips this branch.
        if (Gm().state() == State::NameEntry && Gm().StateTimer() > 1.5f) Gm().FinishNameEntry();
        return Gm().state() == State::ShowingLeaderboard;
    }));
    Frames(45);
    ASSERT_TRUE(Online()->activeSelf());
    // The count is read before the click because the test compares a difference: a stored 2 must
    // become 3, and a missing key counts as 0.
    const int failures = platform::PlayerPrefs::GetInt(prefkeys::kSocialAuthFailures, 0);
    engine::GameObject* signIn = Online()->transform().Find("SignInButton") ? &Online()->transform().Find("SignInButton")->gameObject() : nullptr;
    ASSERT_NE(signIn, nullptr);
    signIn->GetComponent<GUIButton>()->Click(signIn->transform().position());
    // Three frames catch the button in mid-shake; the 45 further on let it settle. The sign of the
    // turn is dropped, since it may lean either way at the sampled frame.
    Frames(3);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(prefkeys::kSocialAuthFailures, 0), failures + 1);
    const auto& turned = signIn->transform();
    EXPECT_GT(std::abs(turned.localRotation().z), 1e-4f) << "the button shakes";
    Frames(45);
    EXPECT_LT(std::abs(turned.localRotation().z), 1e-3f) << "and comes to rest";
}

}  // namespace
