// No state of the game is a dead end: the real game scene is walked into every state of the game
// manager, and from each the back key (or the state's own way on: a timer, a run that starts by itself)
// brings the player back to the title or into a run. A new way into a state is one more row below.
#include "AppFixture.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "gui/GUIButton.h"
#include "items/GUIShop.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"
#include "publisher/GUIChristmasPopup.h"

#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/TextMesh.h"

#include <functional>
#include <set>
#include <string>

namespace {

using State = SkiGameManager::State;
using Mode = SkiGameManager::RestartMode;

class StateWalkTest : public apptest::GameTest {
protected:
    static void Frame() {
        engine::World::Get().Step(1.f / 45.f);
        engine::Input::BeginFrame();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static void Press(engine::KeyCode key) {
        engine::Input::KeyDown(key);
        Frame();
        engine::Input::KeyUp(key);
        Frame();
    }
    static bool Until(State s, int frames = 45 * 20) {
        for (int i = 0; i < frames && Gm().state() != s; ++i) Frame();
        return Gm().state() == s;
    }
    static void ToTitle() {
        if (Gm().state() != State::Title) Gm().Restart(Mode::QuickTitle);
        ASSERT_TRUE(Until(State::Title));
        Frames(45);  // the title's buttons come in
        CloseWhatOpenedByItself();
    }
    // While the Christmas event runs, a title opens it by itself once a day, maybe with a tutorial
    // over it; the back key closes each, as a player would.
    static void CloseWhatOpenedByItself() {
        for (int i = 0; i < 10 && GUIChristmasPopup::Showing(); ++i) {
            Press(engine::KeyCode::Escape);
            Frames(45);
        }
        ASSERT_FALSE(GUIChristmasPopup::Showing());
    }
    static void ToPlaying() {
        ToTitle();
        Gm().StartSkiing();
        // A player closes the buff offer some runs start with, which stops the game.
        for (int i = 0; i < 45 * 20 && Gm().state() != State::Playing; ++i) {
            if (engine::Time::timeScale() == 0.f)
                Press(engine::KeyCode::Escape);
            else
                Frame();
        }
        ASSERT_EQ(Gm().state(), State::Playing);
        Frames(45);
    }
    static void ToResults() {
        ToPlaying();
        Gm().toFinish();
        // The name of a first high score is confirmed as its continue button would.
        for (int i = 0; i < 45 * 30 && Gm().state() != State::ShowingLeaderboard; ++i) {
            if (Gm().state() == State::NameEntry && Gm().StateTimer() > 1.5f) Gm().FinishNameEntry();
            Frame();
        }
        ASSERT_EQ(Gm().state(), State::ShowingLeaderboard);
        Frames(45);
    }
};

enum class From { Title, Playing, Results };
enum class Way {
    Back,    // the back key, pressed once a second
    Return,  // the return key, pressed once a second (the start button answers it)
    Wait,    // the state moves on by itself
    Close,   // the screen's close button, touched once a second
};

// Touches the button on that object, as a finger would, when it takes touches.
void Touch(const char* path) {
    auto* object = engine::GameObject::Find(path);
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->GetComponent<GUIButton>();
    ASSERT_NE(button, nullptr) << path;
    if (object->activeInHierarchy() && button->IsActive()) button->Click(object->transform().position());
}

// The shop from one of its entrances, once it is open.
void OpenShopThrough(const char* button) {
    Touch(button);
    for (int i = 0; i < 45 * 20 && (!GUIShop::Instance() || GUIShop::Instance()->state() != GUIShop::State::Browsing); ++i)
        engine::World::Get().Step(1.f / 45.f);
    ASSERT_EQ(SkiGameManager::Instance()->state(), State::Shop);
    ASSERT_EQ(GUIShop::Instance()->state(), GUIShop::State::Browsing);
}

struct Case {
    const char* name;
    From from;
    std::function<void(SkiGameManager&)> enter;
    State entered;
    Way way;
    std::set<State> reaches;  // the title, or a run
};

TEST_F(StateWalkTest, EveryStateLeadsBackToTheTitleOrIntoARun) {
    std::string error;
    ReadTheTutorial();
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    const std::set<State> title{State::Title}, run{State::Playing};
    const Case cases[] = {
        {"the rebuild after a restart", From::Title, [](SkiGameManager& gm) { gm.Restart(Mode::QuickTitle); },
         State::Initialising, Way::Wait, title},
        {"the title fading in", From::Title, [](SkiGameManager& gm) { gm.Restart(Mode::QuickTitle); Frame(); },
         State::FadingIn, Way::Wait, title},
        {"the title", From::Title, [](SkiGameManager&) {}, State::Title, Way::Return, run},
        {"a locked slope's start: the shop on that slope", From::Title,
         [](SkiGameManager&) {
             ItemSet* slopes = ItemManager::Instance()->GetItemSet("slope");
             slopes->SetCurrentIndex(slopes->IndexOf("Slope_02"));
             ASSERT_TRUE(Until(State::Title));
             Frames(45);
             CloseWhatOpenedByItself();
             // The button wears the slope's lock and price, and opens the shop on it.
             EXPECT_TRUE(Gm().m_jiesuosp && Gm().m_jiesuosp->activeSelf());
             EXPECT_FALSE(Gm().m_startsp && Gm().m_startsp->activeSelf());
             const auto* price = engine::GameObject::Find("/GUI/StartPanel/StartButton/Scale/Locked/Price");
             ASSERT_NE(price, nullptr);
             EXPECT_EQ(price->GetComponent<engine::TextMesh>()->text, "5000");
             Press(engine::KeyCode::Return);
             ASSERT_TRUE(Until(State::Shop));
             Frames(45);
             GUIShop& shop = *GUIShop::Instance();
             EXPECT_EQ(shop.CurrentTabIndex(), GUIShop::kSlopesTab);
             ASSERT_NE(shop.CurrentTab()->SelectedItem(), nullptr);
             EXPECT_EQ(shop.CurrentTab()->SelectedItem()->Name(), "Slope_02");
         },
         State::Shop, Way::Back, title},
        {"the shop from the title's shop button", From::Title,
         [](SkiGameManager&) { OpenShopThrough("/GUI/ShopButtonPanel/ShopButton"); }, State::Shop, Way::Back, title},
        {"the shop's close button", From::Title,
         [](SkiGameManager&) { OpenShopThrough("/GUI/ShopButtonPanel/ShopButton"); }, State::Shop, Way::Close, title},
        {"the shop from the coin counter", From::Title,
         [](SkiGameManager&) { OpenShopThrough("/GUI/CoinButtonPanel/CoinButton"); }, State::Shop, Way::Back, title},
        {"the shop from the results' shop button", From::Results,
         [](SkiGameManager&) { OpenShopThrough("/GUI/ResultsShopPanel/ShopButton"); }, State::Shop, Way::Back, title},
        {"the shop from the results, closed with its button", From::Results,
         [](SkiGameManager&) { OpenShopThrough("/GUI/ResultsShopPanel/ShopButton"); }, State::Shop, Way::Close, title},
        {"the shop from the title", From::Title, [](SkiGameManager& gm) { gm.SetShowShop(true); }, State::Shop, Way::Back,
         title},
        {"the free-slope picker", From::Title, [](SkiGameManager& gm) { gm.SetShowFreeMap(true); }, State::FreeMap,
         Way::Back, title},
        // The back key closes the buff offer some runs start with.
        {"a run spawning", From::Title, [](SkiGameManager& gm) { gm.StartSkiing(); }, State::Spawning, Way::Back, run},
        {"a free-slope run spawning", From::Title, [](SkiGameManager& gm) { gm.ADStartSkiing(0); },
         State::FreeMapSpawning, Way::Wait, run},
        {"the run", From::Playing, [](SkiGameManager&) {}, State::Playing, Way::Back, {State::Paused}},
        {"the pause", From::Playing, [](SkiGameManager& gm) { gm.SetPaused(true); }, State::Paused, Way::Back, run},
        {"the booster refill popup", From::Playing, [](SkiGameManager& gm) { gm.SetShowingPopupBuy(true); },
         State::PopupBuy, Way::Back, run},
        {"the flying chest's reward", From::Playing, [](SkiGameManager& gm) { gm.SetShowingFlyChest(true); },
         State::FlyChest, Way::Back, run},
        {"the revive offer", From::Playing, [](SkiGameManager& gm) { gm.SetState(State::Revive); }, State::Revive,
         Way::Back, title},
        {"the finish", From::Playing, [](SkiGameManager& gm) { gm.toFinish(); }, State::Finished, Way::Back, title},
        {"the challenges screen after a run", From::Playing,
         [](SkiGameManager& gm) {
             gm.toFinish();
             ASSERT_TRUE(Until(State::LevelUp));
             ManagerLinks::Get().scoring.showChallengeScreen(true);
             Frames(45 * 3);
         },
         State::LevelUp, Way::Back, title},
        {"the name entry", From::Playing,
         [](SkiGameManager& gm) {
             gm.toFinish();
             ASSERT_TRUE(Until(State::NameEntry));
         },
         State::NameEntry, Way::Back, title},
        {"the results", From::Results, [](SkiGameManager&) {}, State::ShowingLeaderboard, Way::Back, title},
        {"the shop from the results", From::Results, [](SkiGameManager& gm) { gm.SetShowShop(true); }, State::Shop,
         Way::Back, title},
        {"a restart to the title", From::Playing, [](SkiGameManager& gm) { gm.Restart(Mode::Title); },
         State::Restarting, Way::Wait, title},
    };
    std::set<State> walked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.from) {
            case From::Title: ToTitle(); break;
            case From::Playing: ToPlaying(); break;
            case From::Results: ToResults(); break;
        }
        if (HasFatalFailure()) return;
        c.enter(Gm());
        if (HasFatalFailure()) return;
        ASSERT_EQ(Gm().state(), c.entered) << SkiGameManager::StateName(Gm().state());
        walked.insert(c.entered);
        bool reached = false;
        for (int second = 0; second < 40 && !reached; ++second) {
            if (c.way == Way::Back) Press(engine::KeyCode::Escape);
            if (c.way == Way::Return) Press(engine::KeyCode::Return);
            if (c.way == Way::Close) Touch("/GUI/Shop/Panel/HomeButton");
            for (int i = 0; i < 43 && !reached; ++i) {
                Frame();
                reached = c.reaches.count(Gm().state()) > 0;
            }
        }
        EXPECT_TRUE(reached) << "stuck in " << SkiGameManager::StateName(Gm().state());
    }
    for (int s = int(State::Initialising); s <= int(State::FreeMap); ++s)
        EXPECT_TRUE(walked.count(State(s))) << SkiGameManager::StateName(State(s)) << " is not walked";
}

}  // namespace
