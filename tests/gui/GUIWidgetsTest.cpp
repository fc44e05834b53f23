// Buttons register with the game manager one delayed-call step after they are enabled, are hit
// through the camera's ray, toggle and continue; panels slide between their viewport positions on
// real time and go inactive on game time.
#include "core/SkiGameManagerFixture.h"
#include "gui/GUIButton.h"
#include "gui/GUIContinueButton.h"
#include "gui/GUIToggleButton.h"
#include "gui/GUITransitionAnimator.h"
#include "gui/UpdateButtonPulsing.h"
#include "gui/TestButton.h"

#include "platform/LogCapture.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

using namespace gmtest;
using engine::Vector3;

namespace {

// Compares addresses only, so the button asked about is not touched; it does have to be the very
// same object and not an equal one.
bool Registered(const SkiGameManager& gm, const TouchButton* b) {
    const auto& buttons = gm.ActiveButtons();
    return std::any_of(buttons.begin(), buttons.end(), [&](const auto& r) { return r.Get() == b; });
}

// Counts the releases and does not pass them on to GUIButton, so the count is the number of times
// the button was told to let go.
class CountingButton : public GUIButton {
public:
    int releases = 0;
    void Release() override { ++releases; }
};

// The bound setting is a plain bool. With refuse set, SetToggled leaves it as it was, and the
// toggle can learn of that only by asking Toggled() again.
class Switch : public GUIToggleButton {
public:
    bool value = false;
    bool refuse = false;
    bool Toggled() const override { return value; }
    void SetToggled(bool v) override {
        if (!refuse) value = v;
    }
};

class WidgetTest : public GameManagerTest {
protected:
    engine::Camera* gui = nullptr;

    // The camera sits at z = -10 and the widgets at z = 0 in front of it. It is given to the
    // manager as its GUI camera, with a mask of -1, every bit set, so that no layer is left out of
    // the hit tests.
    void SetUp() override {
        GameManagerTest::SetUp();
        auto* camObject = engine::GameObject::Create("GUICamera");
        camObject->SetActive(false);
        gui = camObject->AddComponent<engine::Camera>();
        gui->orthographicSize = 7.5f;
        camObject->transform().SetPosition(Vector3(0.f, 0.f, -10.f));
        camObject->SetActive(true);
        MakeManager([&](SkiGameManager& m) {
            m.guiCamera = gui;
            m.guiLayerMask = -1;
        });
    }
    // The component is added to an inactive object, so it is enabled only when the object is
    // switched on. Pass false for active to set its fields first; the caller then has to activate
    // the object.
    template <class T>
    T* MakeWidget(const std::string& name, bool active = true) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        T* t = go->template AddComponent<T>();
        if (active) go->SetActive(true);
        return t;
    }
};

TEST_F(WidgetTest, AButtonRegistersAtTheNextDelayedCallStepEvenWithTimeStopped) {
    engine::Time::SetTimeScale(0.f);
    auto* button = MakeWidget<GUIButton>("Button");
    EXPECT_FALSE(Registered(*gm, button));
    EXPECT_FALSE(button->IsActive());
    // A single frame is enough although the time scale is 0: the delayed registration does not
    // wait for game time.
    Frame();
    EXPECT_TRUE(Registered(*gm, button));
    // Leaving the list is immediate and takes no frame, unlike joining it.
    button->gameObject().SetActive(false);
    EXPECT_FALSE(Registered(*gm, button));
}

TEST_F(WidgetTest, AButtonDisabledBeforeItsActivationNeverRegisters) {
    auto* button = MakeWidget<GUIButton>("Button");
    button->gameObject().SetActive(false);
    // The activation was already pending when the object went off. Two frames give it more than
    // the one step it would have needed.
    Frame();
    Frame();
    EXPECT_FALSE(Registered(*gm, button));
    EXPECT_FALSE(button->IsActive());
}

TEST_F(WidgetTest, DeactivatingAHeldButtonReleasesItOnce) {
    auto* button = MakeWidget<CountingButton>("Held");
    Frame();
    const Vector3 screen = gui->WorldToScreenPoint(button->transform().position());
    // The press goes in at the button's own centre, projected to the screen, so that the manager
    // holds it under pointer 0.
    ASSERT_TRUE(gm->HandlePress(0, screen));
    button->Deactivate();
    button->Deactivate();
    EXPECT_EQ(button->releases, 1);
    EXPECT_FALSE(Registered(*gm, button));
    // The finger lifts after the button has let go already. The manager must no longer hold it, or
    // the count would become 2.
    gm->HandleRelease(0);
    EXPECT_EQ(button->releases, 1);
}

TEST_F(WidgetTest, HitAreaIsAStrictBoxThroughTheOrthographicCamera) {
    auto* button = MakeWidget<GUIButton>("Button");
    struct Case {
        float height;
        Vector3 offset;
        bool hit;
    };
    // Each offset is where a ray along z passes the button, which sits at the origin. A height of
    // 0 makes the box as tall as it is wide, 2 to each side. The first point is about 2.69 from
    // the centre, so a circle of radius 2 would miss it. With a height of 1 only the vertical
    // reach shrinks, and 0.9 hits where 1.1 does not.
    const std::vector<Case> cases = {
        {0.f, {1.9f, 1.9f, 0.f}, true},   // a square, not a circle
        {0.f, {2.f, 0.f, 0.f}, false},    // the bounds are strict
        {0.f, {0.f, -2.f, 0.f}, false},
        {1.f, {1.9f, 0.9f, 0.f}, true},   // a box of half-height 1
        {1.f, {0.f, 1.1f, 0.f}, false},
    };
    for (const auto& c : cases) {
        button->height = c.height;
        engine::Ray ray{Vector3(c.offset.x, c.offset.y, -10.f), Vector3(0.f, 0.f, 1.f)};
        float distance = 0.f;
        EXPECT_EQ(SkiGameManager::TestButtonCollision(ray, *button, *gui, distance), c.hit)
            << c.height << " " << c.offset.x << "," << c.offset.y;
    }
    // Through a perspective camera the hit area is a sphere around the ray.
    gui->orthographic = false;
    float distance = 0.f;
    engine::Ray ray{Vector3(1.9f, 0.f, -10.f), Vector3(0.f, 0.f, 1.f)};
    // The distance given back is the one from the button's centre to the ray, here 1.9 sideways,
    // and not the way along the ray.
    EXPECT_TRUE(SkiGameManager::TestButtonCollision(ray, *button, *gui, distance));
    EXPECT_NEAR(distance, 1.9f, 1e-4f);
    ray.origin = Vector3(1.5f, 1.5f, -10.f);
    // This ray passes the centre at the root of 4.5, about 2.12, which is outside the sphere
    // although each offset alone is under 2.
    EXPECT_FALSE(SkiGameManager::TestButtonCollision(ray, *button, *gui, distance));
}

TEST_F(WidgetTest, TheNearerOfTwoOverlappingButtonsTakesThePress) {
    auto* far = MakeWidget<GUIButton>("Far");
    auto* near = MakeWidget<GUIButton>("Near");
    // Seen from the camera at z = -10 the two are 12 and 11 away. The farther one is made first,
    // so the order of creation does not favour the expected winner.
    far->transform().SetPosition(Vector3(0.f, 0.f, 2.f));
    near->transform().SetPosition(Vector3(0.f, 0.f, 1.f));
    int farClicks = 0, nearClicks = 0;
    far->OnClick.Add(this, [&] { ++farClicks; });
    near->OnClick.Add(this, [&] { ++nearClicks; });
    // Both have to be registered before the press, since the manager looks only among its active
    // buttons.
    Frame();
    ASSERT_TRUE(gm->HandlePress(3, gui->WorldToScreenPoint(Vector3(0.5f, 0.5f, 1.f))));
    // The click is counted at the press itself; no release has been sent.
    EXPECT_EQ(nearClicks, 1);
    EXPECT_EQ(farClicks, 0);
}

TEST_F(WidgetTest, AToggleWhoseSetterRefusesDoesNothing) {
    auto* on = engine::GameObject::Create("On");
    auto* off = engine::GameObject::Create("Off");
    // Kept inactive until both sprites are set, because activation already switches one on and the
    // other off.
    auto* toggle = MakeWidget<Switch>("Switch", false);
    toggle->activeSprite = on;
    toggle->inactiveSprite = off;
    toggle->gameObject().SetActive(true);
    Frame();
    // Activation shows the look of the bound state.
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    int clicks = 0;
    toggle->OnClick.Add(this, [&] { ++clicks; });
    toggle->refuse = true;
    toggle->Click(Vector3(0.f));
    // The setter kept the old value, so the click is not announced and the sprites go on showing
    // the true state.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(on->activeSelf());
    toggle->refuse = false;
    toggle->Click(Vector3(0.f));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

TEST_F(WidgetTest, AContinueButtonRunsItsCallbackOnce) {
    auto* panel = MakeWidget<GUITransitionAnimator>("ContinuePanel");
    // The panel is active already, but its initial state is applied in the coming frame, so
    // setting it here is still in time.
    panel->initialState = GUITransitionAnimator::InitialState::Hidden;
    auto* button = MakeWidget<GUIContinueButton>("Continue");
    button->transitionAnimator = panel;
    Frame();
    int runs = 0;
    button->Show([&] { ++runs; });
    EXPECT_TRUE(button->IsShowing());
    platform_test::LogCapture log;
    button->Click(Vector3(0.f));
    // The first click has used up the callback and ended the showing; the second finds nothing
    // left to run.
    button->Click(Vector3(0.f));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button->IsShowing());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().text, "-------GUIContinueButton OnClick ====== null");
}

TEST_F(WidgetTest, ATestButtonWritesOnePlainLineAndNothingElse) {
    auto* button = MakeWidget<TestButton>("Test");
    Frame();
    // Capturing starts after the registration frame, so that only what the click itself writes is
    // counted.
    platform_test::LogCapture log;
    button->Click(Vector3(0.f));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Log);
    EXPECT_EQ(log.lines[0].text, " Click TestButton!");
}

TEST_F(WidgetTest, PulsingStartsAtRestAndBreathesOnRealTime) {
    auto* pulse = MakeWidget<UpdateButtonPulsing>("Pulse");
    engine::Time::SetTimeScale(0.f);
    // The first frame starts the pulse at phase 0, where the sine adds nothing and the scale is
    // exactly 1.
    Frame();
    EXPECT_EQ(pulse->transform().localScale(), Vector3(1.f));
    Frame(0.25f);
    // After 0.25 s the phase is 0.25 * 2 * 3 = 1.5, whose sine is about 0.997, so the scale is
    // close to 1.1 even though game time stands still.
    EXPECT_NEAR(pulse->transform().localScale().x, 1.f + 0.1f * std::sin(0.25f * 2.f * 3.f), 1e-5f);
}

// ---------------------------------------------------------------- panels

class PanelTest : public WidgetTest {
protected:
    GUITransitionAnimator* panel = nullptr;
    Vector3 onWorld, offWorld;

    // The panel stays inactive so that each test can change its settings before the first
    // placement. With a half-height of 7.5 the view is 15 units tall, so the viewport heights 0.5
    // and -0.5 put the panel at y = 0 and y = -15, fully one screen apart.
    void SetUp() override {
        WidgetTest::SetUp();
        panel = MakeWidget<GUITransitionAnimator>("Panel", false);
        panel->onScreenPos = Vector3(0.5f, 0.5f, 10.f);
        panel->offScreenPos = Vector3(0.5f, -0.5f, 10.f);
        panel->transitionInTime = 1.f;
        panel->transitionOutTime = 1.f;
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        onWorld = gui->ViewportToWorldPoint(panel->onScreenPos);
        offWorld = gui->ViewportToWorldPoint(panel->offScreenPos);
    }
    float Y() const { return panel->transform().position().y; }
};

TEST_F(PanelTest, ShowAndHideSlideOnRealTimeWithAnExponentialEaseOut) {
    panel->gameObject().SetActive(true);
    Frame();
    EXPECT_FALSE(panel->gameObject().activeSelf());  // the hidden initial state
    EXPECT_EQ(panel->transform().position(), offWorld);

    engine::Time::SetTimeScale(0.f);
    panel->Show();
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_TRUE(panel->gameObject().activeSelf());
    // Exponential ease-out: the distance left halves with every tenth of the slide's time, whatever
    // frame the slide began on.
    auto left = [&] { return (onWorld.y - Y()) / (onWorld.y - offWorld.y); };
    // Two frames pass before the first measurement, and only the ratio of two neighbouring frames
    // is compared. With 15 units to go the distance left might read 7.5, then 3.75; the ratio is a
    // half wherever the count began.
    Frame(0.1f);
    Frame(0.1f);
    const float first = left();
    Frame(0.1f);
    // Makes sure the slide is still under way, since the next line divides by this value.
    ASSERT_GT(first, 0.f);
    EXPECT_NEAR(left() / first, 0.5f, 1e-3f);
    Run(1.f, 0.1f);
    // Halving alone would leave about a thousandth of the way, 0.015 units, after the full second.
    // The exact match shows that the slide ends by setting the target itself.
    EXPECT_EQ(panel->transform().position(), onWorld);

    // Hidden while the game stands still: it slides out at once but stays active until game time
    // has moved on by the slide's time.
    panel->Hide();
    EXPECT_FALSE(panel->IsShowing());
    Run(1.5f, 0.1f);
    EXPECT_EQ(panel->transform().position(), offWorld);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    engine::Time::SetTimeScale(1.f);
    // 1.1 s of game time passes the slide's 1 s, and the pending deactivation can take place.
    Run(1.1f, 0.1f);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(PanelTest, AVisiblePanelHiddenBeforeItsPlacementIgnoresTheHide) {
    panel->initialState = GUITransitionAnimator::InitialState::Visible;
    panel->gameObject().SetActive(true);
    // The panel has not been placed yet, so the hide is dropped and not kept for later: the frame
    // below still puts it on screen.
    panel->Hide();
    Frame();
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_EQ(panel->transform().position(), onWorld);
}

TEST_F(PanelTest, AShowWhileSlidingOutReversesFromWhereItIs) {
    panel->gameObject().SetActive(true);
    Frame();
    panel->SnapShow();
    EXPECT_EQ(panel->transform().position(), onWorld);
    panel->Hide();
    Run(0.2f, 0.1f);
    const float midway = Y();
    // The panel has to be strictly between its two ends here, or the reversal below would prove
    // nothing.
    ASSERT_LT(midway, onWorld.y);
    ASSERT_GT(midway, offWorld.y);
    panel->Show();
    Frame(0.1f);
    EXPECT_GT(Y(), midway);
    // Two seconds outlast the 1 s deactivation that the hide had scheduled. The panel being active
    // afterwards shows that Show called it off.
    Run(2.f, 0.1f);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->transform().position(), onWorld);
}

TEST_F(PanelTest, FlagsThatKeepOrDestroyTheObject) {
    panel->gameObject().SetActive(true);
    Frame();
    // With this flag a hide still slides the panel out and ends the showing; only the switching
    // off is left out.
    panel->disallowDeactivate = true;
    panel->SnapShow();
    panel->Hide();
    Run(1.5f, 0.1f);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_FALSE(panel->IsShowing());

    panel->disallowDeactivate = false;
    panel->destroyOnDeactivate = true;
    // The reference turns false once its object is destroyed, so it can be asked where the bare
    // panel pointer can no longer be used.
    engine::Ref<GUITransitionAnimator> ref = panel;
    panel->SnapShow();
    panel->Hide();
    Run(1.5f, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(PanelTest, WithoutTheConfigValueAShownPanelStaysInactive) {
    panel->gameObject().SetActive(true);
    Frame();
    panel->SetUmengConfigValue(false);
    panel->Show();
    // The showing state follows the calls even while the object stays off, so a later Hide still
    // has something to undo.
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    panel->Hide();
    EXPECT_FALSE(panel->IsShowing());
}

TEST_F(PanelTest, MoveToActsOnlyWhileShowing) {
    panel->gameObject().SetActive(true);
    Frame();
    const Vector3 elsewhere(0.2f, 0.5f, 10.f);
    panel->MoveTo(elsewhere);
    Run(1.5f, 0.1f);
    EXPECT_EQ(panel->transform().position(), offWorld);
    panel->SnapShow();
    panel->MoveTo(elsewhere);
    Run(1.5f, 0.1f);
    EXPECT_EQ(panel->transform().position(), gui->ViewportToWorldPoint(elsewhere));
    // The move changes where the panel is and not its configured place on screen.
    EXPECT_EQ(panel->onScreenPos, Vector3(0.5f, 0.5f, 10.f));
}

// A panel slides on the camera that draws its layer: not the world's main camera, which may draw
// every layer, and of two others the one drawn last.
TEST_F(PanelTest, APanelSlidesOnTheLastDrawnCameraOfItsLayerThatIsNotTheMainCamera) {
    // Each camera stands at an x of its own, so the panel's final position tells which one placed
    // it.
    auto makeCamera = [](const char* name, Vector3 at, float depth, int mask, bool main) {
        auto* object = engine::GameObject::Create(name);
        object->transform().SetPosition(at);
        auto* camera = object->AddComponent<engine::Camera>();
        camera->orthographicSize = 3.f;
        camera->depth = depth;
        camera->cullingMask = mask;
        camera->isMainCamera = main;
        return camera;
    };
    // This camera draws every layer and has the highest depth, so it would win each case if the
    // main camera were not left out.
    makeCamera("World", Vector3(50.f, 0.f, -10.f), 5.f, -1, true);
    engine::Camera* popups = makeCamera("Popups", Vector3(-40.f, 0.f, -10.f), 1.f, 1 << 6, false);
    // Every layer but 7. Layer 6 is then drawn by this camera and by Popups, where Popups is drawn
    // later, and layer 7 by the main camera alone, which leaves none to slide on.
    gui->cullingMask = ~(1 << 7);
    struct Case {
        int layer;
        const engine::Camera* camera;  // none: the panel stays where it is
    };
    for (const Case& c : {Case{0, gui}, Case{5, gui}, Case{6, popups}, Case{7, nullptr}}) {
        SCOPED_TRACE(c.layer);
        panel->gameObject().SetLayer(c.layer);
        // A known starting place for each case: on layer 7 both snaps must leave the panel right
        // here.
        panel->transform().SetPosition(Vector3(1.f, 2.f, 3.f));
        panel->SnapHide();
        panel->SnapShow();
        EXPECT_EQ(GUITransitionAnimator::CameraFor(c.layer), c.camera);
        EXPECT_EQ(panel->transform().position(), c.camera ? c.camera->ViewportToWorldPoint(panel->onScreenPos) : Vector3(1.f, 2.f, 3.f));
    }
}

}  // namespace
