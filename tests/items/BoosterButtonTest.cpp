// The run's booster buttons: a touch uses a booster only when it has stock and can fire, an empty
// one opens the refill popup whose video pays one rocket or two blue boosts, and the avalanche
// warning marks one empty button and shakes the lit ones.
#include "core/ManagerLinks.h"
#include "core/SkiGameManagerFixture.h"
#include "gui/GUIAvalancheWarning.h"
#include "items/GUIBooster.h"
#include "items/GUIPopupBuy.h"
#include "items/ItemLinks.h"
#include "persistence/GameState.h"

#include "engine/render/TextMesh.h"

#include <functional>

using namespace gmtest;
using engine::Vector3;

namespace {

// Boosters of both kinds whose rule the test sets, and which count their firings.
template <class Kind>
class StandInBooster : public Kind {
public:
    // Returned by CanUse in place of the rule of Kind, so a test decides whether the booster can
    // fire whatever the skier is doing.
    bool usable = true;
    int fired = 0;
    bool CanUse() const override { return usable; }

protected:
    // Counts without calling the OnUse of Kind, so a firing has no effect on the run.
    void OnUse() override { ++fired; }
};
using Rocket = StandInBooster<Booster_Mount>;
using Blue = StandInBooster<Booster_Ignition>;

// Sets up a run in play with one button for each booster, a shared refill popup and the warning
// that drives both buttons. The members are public because a case table in a test reaches them
// through a reference to this class, which C++ would refuse for protected ones.
class BoosterButtonTest : public GameManagerTest {
public:
    Rocket* rocket = nullptr;
    Blue* blue = nullptr;
    GUIBooster* rocketButton = nullptr;
    GUIBooster* blueButton = nullptr;
    GUIPopupBuy* popup = nullptr;
    BoostersWarning* warning = nullptr;
    // The callback of the video last asked for. It is held until the test calls it, so the test
    // chooses when the video ends and whether it was watched.
    std::function<void(bool)> pendingVideo;
    ItemLinks m_itemLinks;

    // The order is needed: the buttons keep pointers to their booster and to the popup, and the
    // warning to both buttons, so each is made after what it points to. The last frame lets the
    // buttons refresh once in the running game.
    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        m_itemLinks = ItemLinks::Get();
        // Returning true reports that the video was started, while its result stays open until the
        // test calls the kept callback.
        ItemLinks::Get().showRewardedVideo = [this](std::function<void(bool)> watched) {
            pendingVideo = std::move(watched);
            return true;
        };
        rocket = engine::GameObject::Create("Booster_PocketRocket")->AddComponent<Rocket>();
        blue = engine::GameObject::Create("Booster_SuperBlueBoost")->AddComponent<Blue>();
        MakeManager();
        popup = MakePopup();
        rocketButton = MakeButton(*rocket);
        blueButton = MakeButton(*blue);
        auto* w = engine::GameObject::Create("BoostersWarning");
        w->SetActive(false);
        warning = w->AddComponent<BoostersWarning>();
        warning->Rocket = rocketButton;
        warning->Bule = blueButton;
        w->SetActive(true);
        StartPlaying();
        Frame();
    }
    // The links are global and their video callback captures this fixture, so the saved copy goes
    // back before the fixture dies; otherwise a later test could call into a destroyed object.
    void TearDown() override {
        ItemLinks::Get() = m_itemLinks;
        GameManagerTest::TearDown();
    }
    GUIPopupBuy* MakePopup() {
        auto* go = engine::GameObject::Create("PopupBuy");
        go->SetActive(false);
        auto* panel = go->AddComponent<GUITransitionAnimator>();
        // The popup starts hidden, so only a touch on an empty button brings it up.
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        auto* p = go->AddComponent<GUIPopupBuy>();
        p->transitionAnimator = panel;
        p->remindMeButton = engine::GameObject::Create("RemindMe", &go->transform())->AddComponent<GUIButton>();
        p->GetHuojian = engine::GameObject::Create("GetHuojian", &go->transform());
        p->GetHuojianBtn = engine::GameObject::Create("Video", &p->GetHuojian->transform())->AddComponent<GUIButton>();
        p->GetBlue = engine::GameObject::Create("GetBlue", &go->transform());
        p->GetBlueBtn = engine::GameObject::Create("Video", &p->GetBlue->transform())->AddComponent<GUIButton>();
        go->SetActive(true);
        return p;
    }
    // Needs the popup to exist already, as its pointer is copied into the button here. The object
    // is enabled only after all its parts are assigned.
    GUIBooster* MakeButton(Booster& booster) {
        auto* go = engine::GameObject::Create("BoosterButton");
        go->SetActive(false);
        auto* panel = go->AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        // The button keeps refreshing while its panel is away.
        panel->disallowDeactivate = true;
        auto* b = go->AddComponent<GUIBooster>();
        b->booster = &booster;
        b->content = panel;
        b->popupBuy = popup;
        b->button = engine::GameObject::Create("Button", &go->transform())->AddComponent<GUIButton>();
        // Both sprites hang under the clickable button, so switching that one object off hides
        // them together, while the count and the marker are its siblings.
        b->activeSprite = engine::GameObject::Create("Lit", &b->button->transform());
        b->inactiveSprite = engine::GameObject::Create("Unlit", &b->button->transform());
        b->leftCountText = engine::GameObject::Create("Count", &go->transform())->AddComponent<engine::TextMesh>();
        b->FreeUseObj = engine::GameObject::Create("Marker", &go->transform());
        go->SetActive(true);
        return b;
    }
    static void Touch(GUIBooster& b) { b.button->Click(Vector3(0.f)); }
    static bool Marked(const GUIBooster& b) { return b.FreeUseObj->activeSelf(); }
};

// A touch with stock 3 fires once and leaves 2. With the booster unusable, or in a free-slope run,
// the same touch fires nothing and leaves 3. With stock 0 it fires nothing and opens the refill
// popup instead.
TEST_F(BoosterButtonTest, ATouchUsesABoosterOnlyWithStockAndWhenItCanFire) {
    struct Case {
        const char* name;
        int stock;
        bool usable;
        bool freeSlopeRun;
        int fired;
        int stockAfter;
        State stateAfter;
    };
    const Case cases[] = {
        {"stock and usable", 3, true, false, 1, 2, State::Playing},
        {"stock but unusable now", 3, false, false, 0, 3, State::Playing},
        {"no stock", 0, true, false, 0, 0, State::PopupBuy},
        {"a free-slope run", 3, true, true, 0, 3, State::Playing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rocket->fired = 0;
        rocket->usable = c.usable;
        rocket->SetCurrentCount(c.stock);
        gm->IsFreeMap = c.freeSlopeRun;
        // The stock, the rule and the run's kind were changed behind the button's back; a frame
        // lets it refresh its count and sprite before they are checked.
        Frame();
        EXPECT_TRUE(rocketButton->content->IsShowing());
        EXPECT_EQ(rocketButton->leftCountText->text, std::to_string(c.stock));
        // The lit sprite follows the booster's rule and not its stock: with no stock but usable it
        // is still lit, and the touch then leads to the popup.
        EXPECT_EQ(rocketButton->ActiveShown(), c.usable);
        Touch(*rocketButton);
        EXPECT_EQ(rocket->fired, c.fired);
        EXPECT_EQ(rocket->CurrentCount(), c.stockAfter);
        EXPECT_EQ(gm->state(), c.stateAfter);
        if (gm->state() == State::PopupBuy) {
            // Dismissing the popup leaves the game paused, not playing, so the pause has to be
            // lifted as well before the next case.
            popup->RemindMe();
            EXPECT_EQ(gm->state(), State::Paused);
            gm->SetPaused(false);
        }
        gm->IsFreeMap = false;
    }
}

TEST_F(BoosterButtonTest, TheRefillVideoPaysOneRocketOrTwoBlueBoostsAndLeavesTheRunPaused) {
    struct Case {
        const char* name;
        // The member it reads is declared below it, which C++ allows because the body is compiled
        // once the whole struct is known.
        GUIBooster* GUIBoosterFor(BoosterButtonTest& t) const { return rocketCase ? t.rocketButton : t.blueButton; }
        bool rocketCase;
        bool watched;
        int stockAfter;
        State stateAfter;
    };
    const Case cases[] = {
        {"a rocket, watched", true, true, 1, State::Paused},
        {"a blue boost, watched", false, true, 2, State::Paused},
        {"a rocket, closed early", true, false, 0, State::PopupBuy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stocks start at zero, so the touched button opens the popup and the final count
        // equals what the video paid: 0 plus 1 for a rocket, 0 plus 2 for the blue boost.
        rocket->SetCurrentCount(0);
        blue->SetCurrentCount(0);
        GUIBooster& button = *c.GUIBoosterFor(*this);
        Touch(button);
        ASSERT_EQ(gm->state(), State::PopupBuy);
        EXPECT_EQ(popup->GetHuojian->activeSelf(), c.rocketCase);
        EXPECT_EQ(popup->GetBlue->activeSelf(), !c.rocketCase);
        Frame();
        (c.rocketCase ? popup->GetHuojianBtn : popup->GetBlueBtn)->Click(Vector3(0.f));
        ASSERT_TRUE(pendingVideo);
        // The kept callback is emptied before it is called, so the check above passes in the next
        // case only if the new press asks for a video of its own.
        std::exchange(pendingVideo, nullptr)(c.watched);
        EXPECT_EQ(button.booster->CurrentCount(), c.stockAfter);
        EXPECT_EQ(gm->state(), c.stateAfter);
        EXPECT_EQ(popup->IsShowing(), !c.watched);
        // A video closed early pays nothing and leaves the popup open, so it is dismissed first;
        // from there every case is in the same pause, which the next line lifts.
        if (gm->state() == State::PopupBuy) popup->RemindMe();
        gm->SetPaused(false);
        // An assertion rather than an expectation, since the next case's touch means nothing
        // unless the run is on.
        ASSERT_EQ(gm->state(), State::Playing);
    }
}

// With both stocks empty only the rocket button is marked; with 3 rockets and no blue boosts the
// mark goes to the blue one; with 3 and 2 nothing is marked. Without a warning even two empty
// buttons stay unmarked.
TEST_F(BoosterButtonTest, TheWarningMarksOneEmptyButtonTheRocketFirst) {
    struct Case {
        int rockets, blues;
        bool warning;
        bool rocketMarked, blueMarked;
    };
    const Case cases[] = {
        {0, 0, true, true, false},
        {3, 0, true, false, true},
        {0, 2, true, true, false},
        {3, 2, true, false, false},
        {0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rockets << " rockets, " << c.blues << " blue boosts, warning " << c.warning);
        // Ends the warning of the case before, so that each case starts without its marks.
        warning->OnWarningSnow(false, Vector3(1.f), Vector3(0.f));
        rocket->SetCurrentCount(c.rockets);
        blue->SetCurrentCount(c.blues);
        // The stocks are set before this call and no frame runs after it, so the marks must be
        // decided within the call from the stocks of that moment.
        warning->OnWarningSnow(c.warning, Vector3(1.f), Vector3(0.f, 0.f, 2.f));
        EXPECT_EQ(Marked(*rocketButton), c.rocketMarked);
        EXPECT_EQ(rocketButton->IsOpen, c.rocketMarked);
        EXPECT_EQ(Marked(*blueButton), c.blueMarked);
    }
}

TEST_F(BoosterButtonTest, ALitButtonShakesWithTheWarningAndTheButtonsLeaveWithTheRun) {
    rocket->SetCurrentCount(2);
    Frame();
    ASSERT_TRUE(rocketButton->ActiveShown());
    // Called on the button directly, without the warning object. A z of 1.5 must turn the lit
    // sprite by 15 degrees, and the end of the warning must bring it back to zero.
    rocketButton->OnWarningSnow(true, Vector3(1.f), Vector3(0.f, 0.f, 1.5f));
    EXPECT_NEAR(rocketButton->activeSprite->transform().localEulerAngles().z, 15.f, 1e-3f);
    rocketButton->OnWarningSnow(false, Vector3(1.f), Vector3(0.f));
    EXPECT_NEAR(rocketButton->activeSprite->transform().localEulerAngles().z, 0.f, 1e-3f);
    // The pause's challenge list puts them away, and its close brings them back.
    static bool listShowing;
    // Being static, the flag needs no capture and outlives the test body, so the link stays valid
    // to call afterwards. It is assigned here and not initialised, because an initialiser would
    // run only once if the test were repeated in one process.
    listShowing = true;
    ManagerLinks::Get().scoring.achievementListShowing = [] { return listShowing; };
    Frame();
    for (const GUIBooster* b : {rocketButton, blueButton}) {
        // Both conditions are checked because the panel is told not to deactivate its object:
        // sliding it away is not enough, and the clickable button must be switched off separately.
        EXPECT_FALSE(b->content->IsShowing());
        EXPECT_FALSE(b->button->gameObject().activeSelf()) << "nothing of a button away is drawn";
    }
    listShowing = false;
    Frame();
    for (const GUIBooster* b : {rocketButton, blueButton}) {
        EXPECT_TRUE(b->content->IsShowing());
        EXPECT_TRUE(b->button->gameObject().activeSelf());
    }
    // The stock is still 2 and the booster usable, so the button comes back lit.
    EXPECT_TRUE(rocketButton->ActiveShown());
    // The end of the run puts the buttons away just as the list did, this time with the list
    // closed.
    gm->toFinish();
    Frame();
    for (const GUIBooster* b : {rocketButton, blueButton}) {
        EXPECT_FALSE(b->content->IsShowing());
        EXPECT_FALSE(b->button->gameObject().activeSelf());
    }
}

}  // namespace
