// The revive offer after a catch: its count-down on real time while the game stands still, the
// close button at its end, a watched video reviving the run into the pause, and what a closed or
// missing video leaves.
#include "OfferFixture.h"

#include "publisher/revive.h"

#include "engine/input/Input.h"
#include "engine/render/TextMesh.h"

using namespace offertest;
using gmtest::State;
using A = platform::PublisherSdk::AdEvent;

namespace {

// Takes a run from the avalanche hit through the revive offer and checks how the offer ends:
// closed, revived by a video, or still open. SetUp builds a hidden popup as a template, hangs a
// ReviveOffer on the game manager and points the manager's publisher links at it, so Catch() is
// enough to bring the popup up. The template has to exist before the manager is made, because the
// set-up callback hands it to the offer. Game time is stopped while the offer stands, so the tests
// move on with RealSeconds and read the popup's own number and buttons.
class ReviveTest : public OfferTest {
protected:
    engine::GameObject* popupTemplate = nullptr;
    ReviveOffer* offer = nullptr;

    void SetUp() override {
        OfferTest::SetUp();
        popupTemplate = engine::GameObject::Create("RevivePopup", &templates->transform());
        auto* panel = popupTemplate->AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        panel->m_revives.reviveOkButton = Child<ReviveOkbutton>(*popupTemplate, "VideoButton");
        auto* close = Child<ReviveCloseButton>(*popupTemplate, "CloseButton");
        close->clickOnBackPress = true;
        panel->m_revives.reviveCloseButton = close;
        panel->m_revives.m_numberMesh = Child<engine::TextMesh>(*popupTemplate, "Number");

        // The links look the offer up when they are called, so they can be set before the manager
        // creates it. Only reviveOffered copes with a missing offer; showRevive and hideRevive
        // need it to exist.
        auto& links = ManagerLinks::Get().publisher;
        links.reviveOffered = [] { return ReviveOffer::Instance() && ReviveOffer::Instance()->Offer().Popup(); };
        links.showRevive = [] { ReviveOffer::Instance()->Offer().setShowRevive(); };
        links.hideRevive = [] { ReviveOffer::Instance()->Offer().setHideRevive(); };
        MakeOfferManager([&](SkiGameManager& m) {
            offer = m.gameObject().AddComponent<ReviveOffer>();
            offer->guiRevivePrefab = popupTemplate;
        });
    }
    revive& Offer() { return offer->Offer(); }
    // Valid only once the offer has made its popup, so call it and the accessors below after
    // Catch().
    GUITransitionAnimator& Popup() { return *Offer().Popup(); }
    ReviveOkbutton& VideoButton() { return static_cast<ReviveOkbutton&>(*Popup().m_revives.reviveOkButton.Get()); }
    ReviveCloseButton& CloseButton() { return static_cast<ReviveCloseButton&>(*Popup().m_revives.reviveCloseButton.Get()); }
    engine::TextMesh& Number() { return *Popup().m_revives.m_numberMesh.Get(); }

    // Needs a run whose second chance is unused: a hit after a revive finishes the run and opens
    // no offer.
    void Catch() {
        StartPlaying();
        gm->OnPlayerHitByAvalanche(*Form());
        Frame();
    }
};

TEST_F(ReviveTest, TheCountDownRunsOnRealTimeAndBringsTheCloseButtonAtItsFifthTick) {
    Catch();
    ASSERT_EQ(gm->state(), State::Revive);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(Popup().IsShowing());
    struct Tick {
        float at;  // real seconds since the popup opened
        const char* number;  // empty: the number is hidden
        bool closable;
    };
    // The samples lie half a second past each whole second, clear of the moments when the number
    // changes. The number is 4 less the whole seconds passed: 4 at 0.5 s, 0 at 4.5 s. At 5.5 s
    // there is nothing left to count, so the number goes and the button comes; 8 s shows that this
    // state holds.
    const Tick ticks[] = {{0.5f, "4", false}, {1.5f, "3", false}, {2.5f, "2", false},
                          {3.5f, "1", false}, {4.5f, "0", false}, {5.5f, "", true}, {8.f, "", true}};
    float elapsed = 0.f;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.at);
        // The table holds times since the popup opened, so only the difference is waited: 0.5 s,
        // then 1 s a row, and 2.5 s before the last.
        RealSeconds(t.at - elapsed);
        elapsed = t.at;
        if (*t.number) {
            EXPECT_TRUE(Number().gameObject().activeSelf());
            EXPECT_EQ(Number().text, t.number);
        } else {
            EXPECT_FALSE(Number().gameObject().activeSelf());
        }
        EXPECT_EQ(CloseButton().IsActive(), t.closable);
        EXPECT_EQ(CloseButton().gameObject().activeSelf(), t.closable);
        EXPECT_EQ(gm->state(), State::Revive);
    }
}

TEST_F(ReviveTest, TheCloseButtonFinishesTheRunOnlyOnceItIsShown) {
    Catch();
    RealSeconds(2.f);
    CloseButton().Click(engine::Vector3(0.f));
    EXPECT_EQ(gm->state(), State::Revive);  // hidden and inactive during the count-down
    // Together with the 2 s above this makes 5.5 s, when the close button is up.
    RealSeconds(3.5f);
    // The back key closes the offer as its close button does.
    engine::Input::KeyDown(engine::KeyCode::Escape);
    // The key stays down for a whole frame so that the press is seen before it is released.
    Frame();
    engine::Input::KeyUp(engine::KeyCode::Escape);
    Frame();
    EXPECT_EQ(gm->state(), State::Finished);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(Popup().IsShowing());
}

TEST_F(ReviveTest, AWatchedVideoRevivesTheSkierWhereTheRunEndedIntoThePause) {
    Catch();
    // Kept by value, so the comparison does not depend on the caught form still being the current
    // one.
    const engine::Vector3 caughtAt = Form()->transform().position();
    RealSeconds(2.f);
    // No events are scripted here: the test relies on the fake's defaults giving a video watched
    // to its end.
    VideoButton().Click(engine::Vector3(0.f));
    RealSeconds(0.2f);
    ASSERT_EQ(gm->state(), State::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Form()->transform().position(), caughtAt);
    EXPECT_TRUE(gm->SecondChanceUsed());
    EXPECT_FALSE(Popup().IsShowing());
    EXPECT_EQ(gm->secondChancePlayerPrefab.Get(), nullptr);
    // The count-down runs on to its end but never arms the close button of a revived run.
    RealSeconds(4.f);
    // 6.2 s have passed since the catch, beyond the 5.5 s at which an offer still open shows its
    // button.
    EXPECT_FALSE(CloseButton().IsActive());
    CloseButton().Click(engine::Vector3(0.f));
    EXPECT_EQ(gm->state(), State::Paused);
    // One revive a run: the next catch finishes it.
    gm->SetPaused(false);
    gm->OnPlayerHitByAvalanche(*Form());
    EXPECT_EQ(gm->state(), State::Finished);
}

// All cases share one offer, so each failed attempt must leave it usable for the next. The clicks
// fall at about 2.1, 4.4 and 6.7 s, the last of them after the count-down has ended.
TEST_F(ReviveTest, WithoutAWatchedVideoTheOfferStaysOpen) {
    struct Case {
        const char* name;
        bool ready;
        std::vector<A> events;
    };
    const Case cases[] = {
        {"closed early", true, {A::ShowSuccess, A::Close}},
        {"failed to show", true, {A::ShowFailure}},
        {"no video ready", false, {}},
    };
    Catch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->videoReady = c.ready;
        fake->videoEvents = c.events;
        RealSeconds(2.1f);  // past the readiness cache
        VideoButton().Click(engine::Vector3(0.f));
        RealSeconds(0.2f);
        EXPECT_EQ(gm->state(), State::Revive);
        EXPECT_TRUE(Popup().IsShowing());
        EXPECT_FALSE(gm->SecondChanceUsed());
    }
}

}  // namespace
