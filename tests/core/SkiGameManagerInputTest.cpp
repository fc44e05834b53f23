// Touch routing and the back key: which button a touch presses, when the skier lifts, what popup
// mode and blocked input leave touchable, and what the back key closes or clicks in which state.
#include "SkiGameManagerFakes.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace gmtest;

namespace {

constexpr int kGuiLayer = 5;
constexpr int kPopupLayer = 6;

class TouchTest : public GameManagerTest {
protected:
    engine::Camera* gui = nullptr;
    Gm7Panel* promptTemplate = nullptr;
    Gm7Panel* settingsTemplate = nullptr;
    Gm7Panel* aboutTemplate = nullptr;
    Gm7Panel* quitTemplate = nullptr;
    Gm7Panel* backMenuTemplate = nullptr;
    Gm7Board* boardTemplate = nullptr;
    int exits = 0;

    void SetUp() override {
        GameManagerTest::SetUp();
        engine::Input::Reset();
        auto* cameraObject = engine::GameObject::Create("GUI Camera");
        cameraObject->transform().SetPosition(engine::Vector3(0.f, 0.f, -10.f));
        gui = cameraObject->AddComponent<engine::Camera>();
        gui->orthographic = true;
        gui->orthographicSize = 7.5f;
        promptTemplate = MakeTemplate<Gm7Panel>(templates, "Prompt");
        settingsTemplate = MakeTemplate<Gm7Panel>(templates, "Settings");
        aboutTemplate = MakeTemplate<Gm7Panel>(templates, "About");
        quitTemplate = MakeTemplate<Gm7Panel>(templates, "Quit");
        backMenuTemplate = MakeTemplate<Gm7Panel>(templates, "BackMenu");
        boardTemplate = MakeTemplate<Gm7Board>(templates, "Board");
        ManagerLinks::Get().publisher.showExitGame = [this] { ++exits; };
    }
    void TearDown() override {
        engine::Input::Reset();
        GameManagerTest::TearDown();
    }

    void Make() {
        MakeManager([&](SkiGameManager& m) {
            m.guiCamera = gui;
            m.guiLayerMask = (1 << kGuiLayer) | (1 << kPopupLayer);
            m.popupGuiLayerMask = 1 << kPopupLayer;
            m.guiPromptPrefab = &promptTemplate->gameObject();
            m.guiSettingsPrefab = &settingsTemplate->gameObject();
            m.guiAboutPrefab = &aboutTemplate->gameObject();
            m.guiQuitPrefab = &quitTemplate->gameObject();
            m.guiBackMenuPrefab = &backMenuTemplate->gameObject();
            m.guiLeaderboardPrefab = &boardTemplate->gameObject();
        });
    }
    template <class T>
    T* Made(const char* name) {
        engine::Transform* t = gm->transform().Find(name);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }

    // A registered button with a 1-unit square hit area at a GUI-space point.
    Gm7Button* Button(const char* name, engine::Vector3 at, int layer = kGuiLayer) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        auto* b = go->AddComponent<Gm7Button>();
        b->radius = 1.f;
        gm->AddActiveButton(*b);
        return b;
    }
    engine::Vector2 Screen(engine::Vector3 world) const {
        const engine::Vector3 s = gui->WorldToScreenPoint(world);
        return engine::Vector2(s.x, s.y);
    }
    // One frame with the input fed before it, then a fresh input frame.
    void Step() {
        Frame();
        engine::Input::BeginFrame();
    }
};

TEST_F(TouchTest, TwoTouchesBeginningInOneFramePressOnlyTheFirst) {
    Make();
    ASSERT_TRUE(RunUntil(State::Title));
    auto* left = Button("Left", engine::Vector3(-4.f, 0.f, 0.f));
    auto* right = Button("Right", engine::Vector3(4.f, 0.f, 0.f));
    engine::Input::PointerDown(1, Screen(left->transform().position()));
    engine::Input::PointerDown(2, Screen(right->transform().position()));
    Step();
    EXPECT_EQ(left->clicks, 1);
    EXPECT_EQ(right->clicks, 0);
    // Held on, the second touch never becomes a press.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(right->clicks, 0);
    // The first finger drags its button in world units and lets go of it.
    engine::Input::PointerMove(1, Screen(left->transform().position() + engine::Vector3(1.f, 0.5f, 0.f)));
    Step();
    EXPECT_NEAR(left->dragged.x, 1.f, 1e-3f);
    EXPECT_NEAR(left->dragged.y, 0.5f, 1e-3f);
    engine::Input::PointerUp(1, Screen(left->transform().position()));
    Step();
    EXPECT_EQ(left->releases, 1);
    EXPECT_EQ(right->releases, 0);
}

TEST_F(TouchTest, ButtonsChoiceByDepthAndSlot) {
    Make();
    ASSERT_TRUE(RunUntil(State::Title));
    auto* far = Button("Far", engine::Vector3(0.f, 0.f, 2.f));
    auto* near = Button("Near", engine::Vector3(0.f, 0.f, 1.f));
    auto* other = Button("Other", engine::Vector3(5.f, 0.f, 0.f));
    const engine::Vector3 origin(0.f);
    // The button nearer the camera wins where two overlap.
    ASSERT_TRUE(gm->HandlePress(3, gui->WorldToScreenPoint(origin)));
    EXPECT_EQ(near->clicks, 1);
    EXPECT_EQ(far->clicks, 0);
    // A finger slot holds one button: a new press in the same slot lets go of the old one.
    ASSERT_TRUE(gm->HandlePress(3, gui->WorldToScreenPoint(other->transform().position())));
    EXPECT_EQ(near->releases, 1);
    EXPECT_EQ(other->clicks, 1);
    // A button that goes away while held is let go of once.
    gm->RemoveActiveButton(*other);
    EXPECT_EQ(other->releases, 1);
    gm->HandleRelease(3);
    EXPECT_EQ(other->releases, 1);
    // Nothing under the touch: nothing pressed.
    EXPECT_FALSE(gm->HandlePress(4, gui->WorldToScreenPoint(engine::Vector3(-9.f, 6.f, 0.f))));
}

TEST_F(TouchTest, PopupModeLeavesOnlyThePopupLayersTouchable) {
    Make();
    ASSERT_TRUE(RunUntil(State::Title));
    auto* menu = Button("Menu", engine::Vector3(-4.f, 0.f, 0.f), kGuiLayer);
    auto* popup = Button("Popup", engine::Vector3(4.f, 0.f, 0.f), kPopupLayer);
    menu->clickOnBackPress = true;
    struct Case {
        const char* mode;
        bool menuTouchable;
        bool backKeyClicks;
    };
    const Case cases[] = {{"off", true, true}, {"popup", false, false}, {"popup only", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gm->SetPopupEnabled(false);
        if (std::string(c.mode) == "popup") gm->SetPopupEnabled(true);
        if (std::string(c.mode) == "popup only") gm->SetPopupOnlyEnabled(true);
        menu->clicks = popup->clicks = 0;
        gm->HandlePress(1, gui->WorldToScreenPoint(menu->transform().position()));
        gm->HandleRelease(1);
        gm->HandlePress(1, gui->WorldToScreenPoint(popup->transform().position()));
        gm->HandleRelease(1);
        EXPECT_EQ(menu->clicks, c.menuTouchable ? 1 : 0);
        EXPECT_EQ(popup->clicks, 1);
        menu->clicks = 0;
        gm->HandleBackPress();
        EXPECT_EQ(menu->clicks, c.backKeyClicks ? 1 : 0);
    }
    // Popup-only mode is on: asking for popup mode, already on, leaves the menu touchable.
    gm->SetPopupEnabled(true);
    menu->clicks = 0;
    gm->HandlePress(1, gui->WorldToScreenPoint(menu->transform().position()));
    gm->HandleRelease(1);
    EXPECT_EQ(menu->clicks, 1);
    // Coming back from the background ends popup mode.
    engine::World::Get().ApplicationPause(false);
    EXPECT_FALSE(gm->PopupEnabled());
}

TEST_F(TouchTest, TheLiftInputAndButtonsDuringARun) {
    Make();
    StartPlaying();
    auto* pause = Button("Pause", engine::Vector3(-8.f, 6.f, 0.f));
    int pressedEvents = 0;
    gm->OnPlayerInputPressed.Add(this, [&](Player*) { ++pressedEvents; });
    // A touch on a button does not lift the skier in its frame; held on, it lifts from the next,
    // because a run lets go of every button at the start of each frame.
    engine::Input::PointerDown(1, Screen(pause->transform().position()));
    Step();
    EXPECT_EQ(pause->clicks, 1);
    EXPECT_EQ(Form()->lift, 0.f);
    Step();
    EXPECT_EQ(pause->releases, 1);
    EXPECT_EQ(Form()->lift, 1.f);
    EXPECT_EQ(pressedEvents, 1);
    // With input blocked nothing is read: the lift keeps its value and no press lands.
    gm->SetInputBlocked(true);
    engine::Input::PointerUp(1, Screen(pause->transform().position()));
    Step();
    EXPECT_EQ(Form()->lift, 1.f);
    engine::Input::PointerDown(2, Screen(pause->transform().position()));
    Step();
    EXPECT_EQ(pause->clicks, 1);
    gm->SetInputBlocked(false);
    engine::Input::PointerUp(2, Screen(pause->transform().position()));
    Step();
    Step();
    EXPECT_EQ(Form()->lift, 0.f);
    // The up arrow in a pause gives a single frame's lift.
    gm->SetPaused(true);
    pressedEvents = 0;
    engine::Input::KeyDown(engine::KeyCode::UpArrow);
    Step();
    EXPECT_EQ(pressedEvents, 1);
    EXPECT_EQ(Form()->lift, 0.f);
}

// What the back key does, from the first rule that applies.
TEST_F(TouchTest, TheBackKeyChain) {
    Make();
    ASSERT_TRUE(RunUntil(State::Title));
    auto* prompt = Made<Gm7Panel>("Prompt");
    auto* settings = Made<Gm7Panel>("Settings");
    auto* about = Made<Gm7Panel>("About");
    auto* quit = Made<Gm7Panel>("Quit");
    auto* backMenu = Made<Gm7Panel>("BackMenu");
    auto* board = Made<Gm7Board>("Board");
    ASSERT_TRUE(prompt && settings && about && quit && backMenu && board);
    bool challengeScreen = false;
    ManagerLinks::Get().scoring.challengeScreenShowing = [&] { return challengeScreen; };

    enum Open { None = 0, Prompt = 1, Board = 2, Settings = 4, About = 8, Quit = 16, BackMenu = 32, Challenges = 64 };
    struct Case {
        const char* name;
        State state;
        int open;
        int expectedOpen;  // what is still open after the key
        bool exits;
    };
    const Case cases[] = {
        {"nothing open on the title: exit dialog", State::Title, None, None, true},
        {"the prompt closes first", State::Title, Prompt | Board, Board, false},
        {"then the board", State::Title, Board | Settings, Settings, false},
        {"then the settings", State::Title, Settings | About, About, false},
        {"then about", State::Title, About | Quit, Quit, false},
        {"then quit", State::Title, Quit | BackMenu, BackMenu, false},
        {"then the back menu", State::Title, BackMenu, None, false},
        {"panels stay while the challenge screen shows", State::Title, Board | Challenges, Board | Challenges, true},
        {"while initialising only the prompt closes", State::Initialising, Board, Board, true},
        {"during a run nothing happens", State::Playing, Board, Board, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->showing = c.open & Prompt;
        board->showing = c.open & Board;
        settings->showing = c.open & Settings;
        about->showing = c.open & About;
        quit->showing = c.open & Quit;
        backMenu->showing = c.open & BackMenu;
        challengeScreen = c.open & Challenges;
        gm->SetState(c.state);
        exits = 0;
        gm->HandleBackPress();
        const int open = (prompt->showing ? Prompt : 0) | (board->showing ? Board : 0) | (settings->showing ? Settings : 0) |
                         (about->showing ? About : 0) | (quit->showing ? Quit : 0) |
                         (backMenu->showing ? BackMenu : 0) | (challengeScreen ? Challenges : 0);
        EXPECT_EQ(open, c.expectedOpen);
        EXPECT_EQ(exits, c.exits ? 1 : 0);
    }

    // A button that answers the back key takes it before any panel, in any state; the Escape key
    // reaches it through the input step.
    gm->SetState(State::Title);
    board->showing = true;
    auto* back = Button("Back", engine::Vector3(8.f, -6.f, 0.f));
    back->clickOnBackPress = true;
    exits = 0;
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Step();
    EXPECT_EQ(back->clicks, 1);
    EXPECT_TRUE(board->showing);
    EXPECT_EQ(exits, 0);
}

}  // namespace

// Every state either reads the frame's touches or ignores them all; a state added without a place
// in this table fails here instead of leaving the player's touches unanswered.
TEST_F(TouchTest, EachStateReadsTouchesOrIgnoresThemAsItsRowSays) {
    struct Row {
        State state;
        bool readsTouches;
    };
    const Row rows[] = {
        {State::Initialising, false}, {State::FadingIn, false},        {State::Title, true},
        {State::Shop, true},          {State::Spawning, true},         {State::FreeMapSpawning, false},
        {State::Playing, true},       {State::PopupBuy, true},         {State::FlyChest, true},
        {State::Paused, true},        {State::Finished, false},        {State::LevelUp, true},
        {State::NameEntry, true},     {State::ShowingLeaderboard, true}, {State::Restarting, false},
        {State::Revive, true},        {State::FreeMap, true},
    };
    ASSERT_EQ(std::size(rows), size_t(State::FreeMap) + 1);
    Make();
    ASSERT_TRUE(RunUntil(State::Title));
    auto* button = Button("Button", engine::Vector3(0.f));
    for (const Row& row : rows) {
        gm->SetState(row.state);
        const int before = button->clicks;
        engine::Input::PointerDown(1, Screen(button->transform().position()));
        Step();
        EXPECT_EQ(button->clicks - before, row.readsTouches ? 1 : 0) << SkiGameManager::StateName(row.state);
        engine::Input::PointerUp(1, Screen(button->transform().position()));
        Step();
        gm->HandleRelease(1);
    }
}
