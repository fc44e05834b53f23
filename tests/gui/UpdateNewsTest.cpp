// The update-news popups, which nothing in this build creates: made here from a few pieces, each
// opens after its wait, runs its steps, and ends by its close button or its continue buttons, the
// gift variants granting once and rolling the title's menu out, the others saving the game as their
// variant says.
#include "core/SkiGameManagerFixture.h"

#include "gui/GUIContinueButton.h"
#include "gui/GUIRolloutButton.h"
#include "gui/GUITransitionAnimator.h"
#include "gui/GUITutorials.h"
#include "gui/GUIUpdateNews.h"

#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "player/Booster.h"

#include <functional>
#include <string>

namespace {

using State = SkiGameManager::State;

// Builds popups around the fixture's running game manager. Popups are followed through Ref
// handles, because a closed popup is destroyed and a raw pointer to it would dangle.
class UpdateNewsTest : public gmtest::GameManagerTest {
protected:
    // The saved state is loaded before the manager is made, so it is in place by the time the
    // manager starts.
    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        MakeManager();
    }
    // The object stays inactive until the manager, the close button and whatever the caller's set
    // function adds are in place, so the popup is first enabled fully wired. Every popup made here
    // gets a child named Close, which the close-button test looks up by that name.
    template <class T>
    T* Make(const std::function<void(T&, engine::GameObject&)>& set = {}) {
        auto* go = engine::GameObject::Create("News");
        go->SetActive(false);
        T* news = go->AddComponent<T>();
        news->gameManager = gm;
        auto* close = engine::GameObject::Create("Close", &go->transform());
        news->closeButton = close->AddComponent<GUIButton>();
        if (set) set(*news, *go);
        go->SetActive(true);
        return news;
    }
    // A continue button on its own sliding panel, as the scene would give it.
    GUIContinueButton* ContinueButton(engine::GameObject& parent) {
        auto* panel = engine::GameObject::Create("ContinuePanel", &parent.transform());
        auto* animator = panel->AddComponent<GUITransitionAnimator>();
        auto* button = engine::GameObject::Create("Continue", &panel->transform())->AddComponent<GUIContinueButton>();
        button->transitionAnimator = animator;
        button->gameManager = gm;
        return button;
    }
    // The handle reads null once its object is destroyed, which is how these tests tell that a
    // popup has ended.
    static bool Gone(const engine::Ref<engine::GameObject>& news) { return !news.Get(); }
    // Presses the continue button each time it waits, until the popup has gone.
    void ContinueUntilGone(const engine::Ref<engine::GameObject>& news, GUIContinueButton& button, float seconds = 30.f) {
        // Looks every quarter second, at most 120 times in the default 30 seconds, and presses
        // only while the button shows, so a popup with several continue steps gets one press for
        // each wait. It gives up silently, so callers must check Gone afterwards.
        for (float t = 0.f; t < seconds && !Gone(news); t += 0.25f) {
            if (button.IsShowing()) button.Click(engine::Vector3(0.f));
            Run(0.25f);
        }
    }
};

TEST_F(UpdateNewsTest, APopupOpensAfterFourSecondsWhileTheGameStartsAndAfterOneOnceTheTitleIsUp) {
    // The order matters: the first pass needs a game that is still starting, and the second moves
    // the same manager on to the title.
    for (bool titleUp : {false, true}) {
        SCOPED_TRACE(titleUp);
        if (titleUp) {
            ASSERT_TRUE(RunUntil(State::Title));
        }
        GUIUpdateNews3* news = Make<GUIUpdateNews3>();
        const float opensAfter = titleUp ? 1.f : 4.f;
        // Looks just before and just after the opening: during the start the popup has no size at
        // 3.9 seconds and is over half size at 4.5; on the title the two looks come at 0.9 and 1.5
        // seconds.
        Run(opensAfter - 0.1f);
        EXPECT_FLOAT_EQ(news->transform().localScale().x, 0.f);
        Run(0.6f);
        EXPECT_GT(news->transform().localScale().x, 0.5f);
        // Puts this popup away before the next pass makes its own.
        news->Hide();
        Run(1.f);
    }
}

TEST_F(UpdateNewsTest, TheCloseButtonEndsTheFirstThreeAndOnlyTheSecondAndThirdSaveTheGame) {
    ASSERT_TRUE(RunUntil(State::Title));
    struct Case {
        const char* what;
        std::function<GUIUpdateNews*()> make;
        float runs;  // seconds until the close button is up
        bool saves;
    };
    const Case cases[] = {
        {"the first, without stars", [&] { return Make<GUIUpdateNews1>(); }, 20.f, false},
        {"the second, without stars", [&] { return Make<GUIUpdateNews2>(); }, 20.f, true},
        {"the third", [&] { return Make<GUIUpdateNews3>(); }, 5.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GUIUpdateNews* news = c.make();
        // Taken while the popup lives, since the news pointer must not be used once the close has
        // destroyed it.
        engine::Ref<engine::GameObject> object(&news->gameObject());
        Run(c.runs);
        ASSERT_FALSE(Gone(object));
        // Each pass writes a value one higher than the last, so the profile is surely modified
        // before the close. If the flag is clear afterwards, the close has saved; if it is still
        // set, it has not.
        GameState::SetInt("update_news_probe", GameState::GetInt("update_news_probe") + 1);
        ASSERT_TRUE(GameState::PersistentProfile()->IsModified());
        news->gameObject().transform().Find("Close")->gameObject().GetComponent<GUIButton>()->Click(engine::Vector3(0.f));
        Run(1.f);
        EXPECT_TRUE(Gone(object));
        EXPECT_EQ(!GameState::PersistentProfile()->IsModified(), c.saves);
        // The first variant leaves the profile modified, so it is saved here to start the next
        // case from a clean flag.
        GameState::Save();
    }
}

TEST_F(UpdateNewsTest, TheGiftVariantsIgnoreTheirCloseButtonAndGrantOnceAfterTheirContinueSteps) {
    ASSERT_TRUE(RunUntil(State::Title));
    // Each gift hands over to the title's menu, rolled out.
    auto* menu = engine::GameObject::Create("Menu")->AddComponent<GUIRolloutButton>();
    gm->rolloutButton = menu;
    // The bug report's news: 5000 coins after its three continue steps.
    GUIContinueButton* button = nullptr;
    // The button variable is captured by reference and filled while the popup is being set up. The
    // elf's popup reuses it below, so ContinueUntilGone must be given the button of the popup now
    // open.
    auto* bugs = Make<GUIUpdateNews3_1>([&](GUIUpdateNews3_1& n, engine::GameObject& go) { n.continueButton = button = ContinueButton(go); });
    engine::Ref<engine::GameObject> object(&bugs->gameObject());
    const int coins = GameState::CoinCount();
    Run(10.f);
    // By now the popup has been up for a while; the press must do nothing, and five more seconds
    // show that it did not merely start a slow close.
    bugs->closeButton->Click(engine::Vector3(0.f));
    Run(5.f);
    EXPECT_FALSE(Gone(object));
    ContinueUntilGone(object, *button);
    EXPECT_TRUE(Gone(object));
    EXPECT_EQ(GameState::CoinCount() - coins, GUIUpdateNews3_1::kGiftCoins);
    // An unmodified profile after the grant shows that the gift was saved too.
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(menu->state(), GUIRolloutButton::State::Expanded);
    // Folded again, so that the Expanded check after the elf's news can only pass if that popup
    // rolls the menu out itself.
    menu->Minimise();

    // The elf's news: five of each booster after its one continue step, no coins.
    auto* rockets = engine::GameObject::Create("Booster_PocketRocket")->AddComponent<Booster_Ignition>();
    auto* blue = engine::GameObject::Create("Booster_SuperBlueBoost")->AddComponent<Booster_Ignition>();
    // Stocks are compared as differences, so whatever the loaded state already holds does not
    // matter.
    const int rocketsBefore = rockets->CurrentCount(), blueBefore = blue->CurrentCount();
    auto* elf = Make<GUIUpdateNews4>([&](GUIUpdateNews4& n, engine::GameObject& go) {
        n.continueButton = button = ContinueButton(go);
        n.pocketRockets = rockets;
        n.superBlueBoosts = blue;
    });
    // The handle is pointed at the new popup; the old one already reads null and would make Gone
    // true at once.
    object = engine::Ref<engine::GameObject>(&elf->gameObject());
    const int coinsBefore = GameState::CoinCount();
    Run(10.f);
    elf->closeButton->Click(engine::Vector3(0.f));
    Run(2.f);
    EXPECT_FALSE(Gone(object));
    ContinueUntilGone(object, *button);
    EXPECT_TRUE(Gone(object));
    EXPECT_EQ(rockets->CurrentCount() - rocketsBefore, 5);
    EXPECT_EQ(blue->CurrentCount() - blueBefore, 5);
    EXPECT_EQ(GameState::CoinCount(), coinsBefore);
    EXPECT_EQ(menu->state(), GUIRolloutButton::State::Expanded);
}

}  // namespace

// The version comes from the list's last entry: with 1.2 followed by 1.3 the answer is 1.3, and an
// empty list falls back to 1.0.
TEST_F(UpdateNewsTest, TheTutorialsTakeTheCurrentUpdateVersionFromTheLastNewsTheyList) {
    auto* tutorials = engine::GameObject::Create("Tutorials")->AddComponent<GUITutorials>();
    EXPECT_EQ(tutorials->UpdateVersion(), "1.0") << "no news listed";
    GUIUpdateNews3* older = Make<GUIUpdateNews3>([](auto& n, auto&) { n.version = "1.2"; });
    GUIUpdateNews3* newer = Make<GUIUpdateNews3>([](auto& n, auto&) { n.version = "1.3"; });
    tutorials->updateNewsList = {older, newer};
    EXPECT_EQ(tutorials->UpdateVersion(), "1.3");
}
