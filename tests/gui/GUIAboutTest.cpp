// The about button and panel, and the credits button: the about button leaves the screen in its
// first frame, the panel hides the customer-service lines unless the service is on, and the credits
// button starts a run with the credits on, equipping the first slope when the current one is locked.
#include "core/SkiGameManagerFixture.h"
#include "gui/GUIAbout.h"
#include "gui/GUICreditsButton.h"
#include "gui/GUIStartButton.h"
#include "gui/GUITransitionAnimator.h"
#include "platform/LogCapture.h"
#include "world/SecondarySpawners.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <algorithm>

using namespace gmtest;

namespace {

// Sets up two fixtures on top of the manager's own: one with about and settings panel templates,
// the other with a credits spawner and a slope that can be locked. Both answer the manager's
// outside questions from member flags read at call time, so a test can flip a flag after the
// manager exists and see it at the next click. Buttons are made in the scene by hand and act
// through gm, and the checks read the manager's state, the panel's copy or the captured log. The
// start flag on GUIStartButton is static and outlives a test, so the credits fixture clears it.
class GUIAboutTest : public GameManagerTest {
protected:
    engine::GameObject* aboutTemplate = nullptr;
    engine::GameObject* settingsTemplate = nullptr;
    bool blockingPopup = false;
    bool customerService = false;

    void SetUp() override {
        // The base goes first: it provides the templates object that Panel hangs its panels under.
        GameManagerTest::SetUp();
        auto* camObject = engine::GameObject::Create("GUICamera");
        auto* gui = camObject->AddComponent<engine::Camera>();
        gui->orthographicSize = 7.5f;
        aboutTemplate = Panel("AboutPanel");
        auto* panel = aboutTemplate->AddComponent<GUIAboutPanel>();
        // ServiceLine is in the list of things to hide and GameName is not, so a panel that hid
        // all its children would be caught.
        panel->HideObject.push_back(engine::GameObject::Create("ServiceLine", &aboutTemplate->transform()));
        engine::GameObject::Create("GameName", &aboutTemplate->transform());
        settingsTemplate = Panel("SettingsPanel");
        auto& publisher = ManagerLinks::Get().publisher;
        publisher.blockingPopupShowing = [this] { return blockingPopup; };
        publisher.customerServiceOpen = [this] { return customerService; };
        MakeManager([&](SkiGameManager& m) {
            m.guiCamera = gui;
            m.guiAboutPrefab = aboutTemplate;
            m.guiSettingsPrefab = settingsTemplate;
        });
    }
    void TearDown() override {
        // Input is shared by the whole process, and a test here presses Escape. Without the reset
        // a key left down could reach the next test.
        engine::Input::Reset();
        GameManagerTest::TearDown();
    }
    engine::GameObject* Panel(const char* name) {
        auto* go = engine::GameObject::Create(name, &templates->transform());
        go->AddComponent<GUITransitionAnimator>()->initialState = GUITransitionAnimator::InitialState::Hidden;
        return go;
    }
    // The about panel's copy in the scene, once shown.
    engine::GameObject* AboutChild(const char* name) {
        // The template carries the same component, so copies are told apart by being active in the
        // hierarchy. A child that is switched off is still found, which the service line check
        // needs; null means no panel is showing or it has no such child.
        for (auto* p : engine::World::Get().FindObjectsOfType<GUIAboutPanel>())
            if (p->gameObject().activeInHierarchy())
                if (engine::Transform* t = p->transform().Find(name)) return &t->gameObject();
        return nullptr;
    }
    // The two sprites go back through the reference parameters. The object is inactive while its
    // fields are set, so the button has its manager and sprites before its first frame.
    GUIAboutButton* MakeAboutButton(engine::GameObject*& on, engine::GameObject*& off) {
        auto* go = engine::GameObject::Create("AboutButton");
        go->SetActive(false);
        auto* button = go->AddComponent<GUIAboutButton>();
        button->gameManager = gm;
        on = engine::GameObject::Create("On", &go->transform());
        off = engine::GameObject::Create("Off", &go->transform());
        button->activeSprite = on;
        button->inactiveSprite = off;
        go->SetActive(true);
        return button;
    }
};

TEST_F(GUIAboutTest, TheButtonLeavesInItsFirstFrameAndItsToggleOpensThePanelOverTheOthers) {
    ASSERT_TRUE(RunUntil(State::Title));
    engine::GameObject *on = nullptr, *off = nullptr;
    GUIAboutButton* button = MakeAboutButton(on, off);
    Frame();
    EXPECT_FALSE(button->gameObject().activeSelf());
    EXPECT_FALSE(button->IsActive());  // no longer touchable
    EXPECT_TRUE(off->activeSelf());

    // Settings is opened first, so that opening the about panel has something to close.
    gm->SetShowSettingsGUI(true);
    blockingPopup = true;
    // SetToggled works although the button's object has been switched off. The popup refuses it
    // this time, and that refusal must not stop the same call from opening the panel once the
    // popup has gone.
    button->SetToggled(true);
    EXPECT_FALSE(gm->ShowAboutGUI());
    blockingPopup = false;
    button->SetToggled(true);
    Run(0.5f);
    EXPECT_TRUE(gm->ShowAboutGUI());
    EXPECT_TRUE(button->Toggled());
    EXPECT_FALSE(gm->ShowSettingsGUI());

    // The back key closes it.
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Frame();
    engine::Input::BeginFrame();  // as the window does before each frame: the press is over
    engine::Input::KeyUp(engine::KeyCode::Escape);
    Run(0.5f);
    EXPECT_FALSE(gm->ShowAboutGUI());
}

TEST_F(GUIAboutTest, ThePanelHidesTheServiceLinesUnlessTheServiceIsOn) {
    ASSERT_TRUE(RunUntil(State::Title));
    // The panel is opened once so that its copy exists, then closed and opened again, since it is
    // the second opening that is checked.
    for (bool service : {false, true}) {
        SCOPED_TRACE(service ? "service on" : "service off");
        customerService = service;
        gm->SetShowAboutGUI(true);
        Run(0.5f);
        ASSERT_NE(AboutChild("ServiceLine"), nullptr);
        // Forces the line on so the reopening has to decide again. With the service off the panel
        // must hide it; with the service on it need only leave it alone.
        AboutChild("ServiceLine")->SetActive(true);  // as the template has it
        gm->SetShowAboutGUI(false);
        Run(1.2f);  // slid away and switched off
        gm->SetShowAboutGUI(true);
        Run(0.5f);
        EXPECT_EQ(AboutChild("ServiceLine")->activeSelf(), service);
        EXPECT_TRUE(AboutChild("GameName")->activeSelf());
        // Closes the panel before the next round, which changes the service flag and must see a
        // fresh opening.
        gm->SetShowAboutGUI(false);
        Run(1.2f);
    }
}

// Nobody hands the spawner to the button or the manager; it just stands in the scene, and a click
// has to reach it from there. What the click did is read from its EnableSpawning.
class GUICreditsButtonTest : public GameManagerTest {
protected:
    CreditsSpawner* credits = nullptr;
    bool slopeUnlocked = true;
    int firstSlopeEquipped = 0;

    void SetUp() override {
        GameManagerTest::SetUp();
        credits = engine::GameObject::Create("Credits")->AddComponent<CreditsSpawner>();
        auto& items = ManagerLinks::Get().items;
        items.slopeUnlocked = [this]() -> std::optional<bool> { return slopeUnlocked; };
        items.currentSlopeName = [this] { return std::string(slopeUnlocked ? "Slope_01" : "Slope_04"); };
        // Equipping unlocks as well as counts, so the slope reads as unlocked and under its new
        // name when the delayed start comes.
        items.equipFirstSlope = [this] {
            ++firstSlopeEquipped;
            slopeUnlocked = true;
        };
        // The links are in place before the manager is made, and the title is reached before a
        // test body runs, since the tests click from there.
        MakeManager();
        ASSERT_TRUE(RunUntil(State::Title));
    }
    void TearDown() override {
        GUIStartButton::isSend = false;
        GameManagerTest::TearDown();
    }
    GUICreditsButton* Button() {
        auto* button = engine::GameObject::Create("Credits")->AddComponent<GUICreditsButton>();
        button->gameManager = gm;
        return button;
    }
    // Matches a whole line, not a part of one, so the text has to be exactly what the button logs.
    static bool Logged(const platform_test::LogCapture& log, const std::string& text) {
        return std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& l) { return l.text == text; });
    }
};

TEST_F(GUICreditsButtonTest, OnAnUnlockedSlopeTheRunStartsAtOnceWithTheCredits) {
    platform_test::LogCapture log;
    Button()->Click(engine::Vector3(0.f));
    EXPECT_TRUE(Logged(log, "++++++++++++++enter"));
    EXPECT_TRUE(Logged(log, "Slope_01"));
    // Checked before any frame passes: on an unlocked slope the credits are turned on within the
    // click.
    EXPECT_TRUE(credits->EnableSpawning());
    EXPECT_TRUE(RunUntil(State::Playing));
    EXPECT_EQ(firstSlopeEquipped, 0);
}

TEST_F(GUICreditsButtonTest, OnALockedSlopeTheFirstSlopeIsEquippedAndTheRunStartsAMomentLater) {
    slopeUnlocked = false;
    Button()->Click(engine::Vector3(0.f));
    // The slope is swapped inside the click, but the credits and the run both wait, so the state
    // is still Title.
    EXPECT_EQ(firstSlopeEquipped, 1);
    EXPECT_FALSE(credits->EnableSpawning());
    EXPECT_EQ(gm->state(), State::Title);
    // The small margin carries the run just past the delay, so the frame in which it ends is
    // included.
    Run(GUICreditsButton::kLockedStartDelay + 0.05f);
    EXPECT_TRUE(credits->EnableSpawning());
    EXPECT_TRUE(RunUntil(State::Playing));
}

TEST_F(GUICreditsButtonTest, APopupHoldingTheInputOrAStartUnderWayStartsNothing) {
    struct Case {
        const char* name;
        bool popup, starting;
    };
    // The two guards are tried apart, so each has to stop the click without help from the other.
    for (const Case& c : {Case{"modal popup", true, false}, Case{"start under way", false, true}}) {
        SCOPED_TRACE(c.name);
        gm->SetPopupEnabled(c.popup);
        GUIStartButton::isSend = c.starting;
        // A new capture per case keeps the first case's lines from satisfying the second's checks.
        platform_test::LogCapture log;
        Button()->Click(engine::Vector3(0.f));
        EXPECT_TRUE(Logged(log, "++++++++++++++enter"));
        // The entry line is logged before the guards are looked at, and this one shows that the
        // click left at a guard and not further on.
        EXPECT_TRUE(Logged(log, "*********first return*************"));
        // Lets some frames pass, so a start that came shortly after the click would show too.
        Run(0.2f);
        EXPECT_FALSE(credits->EnableSpawning());
        EXPECT_EQ(gm->state(), State::Title);
        // Both flags are put back here, as the next case expects just its own guard to be on.
        gm->SetPopupEnabled(false);
        GUIStartButton::isSend = false;
    }
}

}  // namespace
