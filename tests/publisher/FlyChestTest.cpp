// The fly chest's window on a stopped run: the okay button's delay on real time, what each way out
// pays and leaves for the next chest, and a tap on the floating chest opening the window.
#include "OfferFixture.h"

#include "publisher/FlyChest.h"
#include "publisher/GUIFlyChestReward.h"

#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"
#include "platform/LogCapture.h"

#include "engine/input/Input.h"

#include <string>
#include <vector>

using namespace offertest;
using gmtest::State;
using A = platform::PublisherSdk::AdEvent;

namespace {

// SetUp wires the chest and its window together and starts a run, so each test begins in play with
// the chest not yet offered.
class FlyChestTest : public OfferTest {
protected:
    FlyChest* chest = nullptr;
    GUIFlyChestReward* window = nullptr;
    GUIButton *chestButton = nullptr, *okay = nullptr, *later = nullptr, *video = nullptr;

    void SetUp() override {
        OfferTest::SetUp();
        MakeOfferManager();
        auto* windowObject = engine::GameObject::Create("FlyChestReward");
        // Both objects are put together while inactive and switched on only once their links are
        // filled in, so no component starts with a missing button or panel.
        windowObject->SetActive(false);
        auto* windowPanel = HiddenPanel(*windowObject);
        okay = Child<GUIButton>(*windowObject, "OkayButton");
        later = Child<GUIButton>(*windowObject, "LaterButton");
        video = Child<GUIButton>(*windowObject, "VideoButton");
        window = windowObject->AddComponent<GUIFlyChestReward>();
        window->transitionAnimator = windowPanel;
        window->okayButton = okay;
        window->remindemeButton = later;
        window->videoButton = video;

        auto* chestObject = engine::GameObject::Create("FlyChest");
        chestObject->SetActive(false);
        auto* chestPanel = HiddenPanel(*chestObject);
        chestButton = Child<GUIButton>(*chestObject, "Chest");
        chest = chestObject->AddComponent<FlyChest>();
        chest->BtnObj = chestButton;
        chest->Content = chestPanel;
        chest->reward = window;
        chest->FlyRange = 0.4f;
        chest->FlyRangeTime = 30.f;
        // The chest is looked up on each call, so the link still finds the right one after a test
        // has torn the scene down and built it again.
        ManagerLinks::Get().publisher.showFlyChest = [](bool show) {
            if (show)
                FlyChest::Instance()->Show();
            else
                FlyChest::Instance()->Hide();
        };
        windowObject->SetActive(true);
        chestObject->SetActive(true);
        // Each way out is tried on a fresh run: none of them is a run that starts with the buff offer.
        platform::PlayerPrefs::SetInt(prefkeys::kShowBuff, 0);
        StartPlaying();
    }
    static GUITransitionAnimator* HiddenPanel(engine::GameObject& go) {
        auto* panel = go.AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        // Short enough that the 0.2 second waits in the tests see a transition through to its end.
        panel->transitionInTime = panel->transitionOutTime = 0.1f;
        return panel;
    }
    // Play on to the chest's first showing and tap it.
    void OpenChest() {
        Run(31.f, 0.25f);
        ASSERT_TRUE(gm->CanFlyChest);
        ASSERT_TRUE(chest->IsShowing());
        chestButton->OnClick();
        // The open window stops game time, so only a wait on real time lets its transition finish.
        RealSeconds(0.2f);
    }
};

TEST_F(FlyChestTest, ATapOnTheFloatingChestStopsTheRunAndOpensTheWindow) {
    // Not yet offered: a tap does nothing.
    chestButton->OnClick();
    Frame();
    EXPECT_EQ(gm->state(), State::Playing);
    OpenChest();
    EXPECT_EQ(gm->state(), State::FlyChest);
    // The run stands still behind the window, which is why these tests step real seconds from here
    // on.
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(window->IsShowing());
    EXPECT_FALSE(chest->IsShowing());
}

TEST_F(FlyChestTest, TheChestBobsWithinItsRange) {
    Run(31.f, 0.25f);
    ASSERT_TRUE(chest->IsShowing());
    // Both start at the rest position, so the last two checks pass only if the chest really moves
    // to either side of it.
    float low = 0.f, high = 0.f;
    for (int i = 0; i < 300; ++i) {
        Frame();
        low = std::min(low, chest->Offset());
        high = std::max(high, chest->Offset());
    }
    // The chest may pass its range of 0.4 by a small margin, so anything up to 0.45 is accepted.
    EXPECT_LE(high, 0.4f + 0.05f);
    EXPECT_GE(low, -0.4f - 0.05f);
    EXPECT_GT(high, 0.3f);  // it does move the whole way both ways
    EXPECT_LT(low, -0.3f);
}

TEST_F(FlyChestTest, TheOkayButtonComesAfterItsDelayOnRealTimeEachTimeTheWindowOpens) {
    OpenChest();
    struct Step {
        float at;  // real seconds since the window opened
        bool shown;
    };
    // The second opening shows that the delay starts over and the button isn't left visible from
    // the first.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        // The 0.2 seconds already spent on opening the window count towards the delay. The first
        // step therefore waits 0.8 seconds to reach 1.0, the next 0.4 to reach 1.4.
        float elapsed = 0.2f;
        // The steps at 1.4 and 1.7 lie on either side of the default delay of 1.5 seconds.
        for (const Step& s : {Step{1.f, false}, Step{1.4f, false}, Step{1.7f, true}, Step{3.f, true}}) {
            RealSeconds(s.at - elapsed);
            elapsed = s.at;
            EXPECT_EQ(okay->gameObject().activeSelf(), s.shown) << s.at;
        }
        // Later, and the chest is tapped again as soon as play resumes.
        later->OnClick();
        RealSeconds(0.2f);
        // The later button leaves the run paused and doesn't put the chest off, so it is back one
        // frame after play resumes.
        gm->SetPaused(false);
        Frame();
        ASSERT_TRUE(chest->IsShowing());
        chestButton->OnClick();
        RealSeconds(0.2f);
    }
}

// Only the ways out that pay put the next chest off. Later, the back key and a video closed early
// pay nothing and leave the chest on offer, and the closed video also keeps the window open for
// another choice.
TEST_F(FlyChestTest, EachWayOutPaysAndPutsOffTheNextChestAsItShould) {
    struct Case {
        const char* name;
        std::vector<A> video;  // empty: no video is asked for
        bool takeCoins, later, back;
        int coins;
        bool doubling, putOff;
        State after;
    };
    const Case cases[] = {
        {"take 100 coins", {}, true, false, false, 100, false, true, State::Paused},
        {"a watched video", {A::ShowSuccess, A::Finish}, false, false, false, 200, true, true, State::Paused},
        {"later", {}, false, true, false, 0, false, false, State::Paused},
        {"the back key", {}, false, false, true, 0, false, false, State::Paused},
        {"a video closed early", {A::ShowSuccess, A::Close}, false, false, false, 0, false, false, State::FlyChest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the scene the test framework has already set up. The others rebuild
        // it by hand, and the framework's own TearDown then clears the last one.
        if (&c != cases) {  // a fresh run for each way out
            TearDown();
            SetUp();
        }
        OpenChest();
        const int before = GameState::CoinCount();
        // Read after the window has opened, so the 90 seconds expected below come from the way out
        // and not from the opening.
        const float flyTime = gm->FlyTime;
        if (!c.video.empty()) {
            // The script has to be in place before the click, since the fake plays it as its
            // answer to the video request.
            fake->videoEvents = c.video;
            RealSeconds(2.1f);
            video->OnClick();
            RealSeconds(0.2f);
        }
        if (c.takeCoins) {
            // With the 0.2 seconds of the opening this makes 1.8, past the 1.5 second delay, so
            // the okay button is there to press.
            RealSeconds(1.6f);
            okay->OnClick();
        }
        if (c.later) later->OnClick();
        if (c.back) {
            engine::Input::KeyDown(engine::KeyCode::Escape);
            Frame();
            engine::Input::KeyUp(engine::KeyCode::Escape);
        }
        RealSeconds(0.2f);
        EXPECT_EQ(GameState::CoinCount() - before, c.coins);
        // The coins count towards the run's own tally as well as the saved balance.
        EXPECT_EQ(gm->CoinGetPlaying, c.coins);
        EXPECT_EQ(gm->CoinGetPlayingMultiplier, c.doubling);
        EXPECT_EQ(gm->state(), c.after);
        // Time stays stopped after the window has closed too, because the run is left paused and
        // not resumed.
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_EQ(window->IsShowing(), c.after == State::FlyChest);
        EXPECT_EQ(gm->FlyTime, c.putOff ? flyTime + 90.f : flyTime);
        EXPECT_EQ(gm->CanFlyChest, !c.putOff);
    }
}

TEST_F(FlyChestTest, AnOnlineDelayThatIsNoNumberKeepsTheDefault) {
    struct Case {
        const char* text;
        float delay;
    };
    // The whole text has to be a number of zero or more. "3s" fails although it begins with one,
    // and "nan" although float parsers commonly accept it, while "0" is valid and means no delay.
    const Case cases[] = {{"2.5", 2.5f}, {"0", 0.f}, {"soon", 1.5f}, {"3s", 1.5f}, {"-1", 1.5f}, {"nan", 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KarvexSDKManager::SetOnlineParams({{"BTNShow", c.text}});
        auto* go = engine::GameObject::Create("Window");
        auto* w = go->AddComponent<GUIFlyChestReward>();
        // The log is captured before the window's first frame, so a warning given while it reads
        // the setting is not missed.
        platform_test::LogCapture log;
        Frame();
        EXPECT_EQ(w->ShowOKButton, c.delay);
        bool warned = false;
        for (const auto& line : log.lines)
            warned |= line.type == engine::LogType::Warning && line.text.find("BTNShow") != std::string::npos;
        // Each refused text must leave a warning that names the setting, and the two valid ones
        // must leave none.
        EXPECT_EQ(warned, std::string(c.text) != "2.5" && std::string(c.text) != "0");
        engine::DestroyImmediate(go);
    }
}

}  // namespace
