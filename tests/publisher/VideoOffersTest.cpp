// The results screen's coin multiplier and the in-run buff: what a watched video grants, once, and
// what a closed, failed or missing video leaves; the buff stops the run while it is offered.
#include "OfferFixture.h"

#include "publisher/ChallengeSkipOffer.h"
#include "publisher/GUIMultipleRewards.h"
#include "publisher/GUIPlayingBUFF.h"

#include "items/Item.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"
#include "persistence/GameState.h"
#include "gui/ChallengeSkip.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"
#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"

#include "engine/render/TextMesh.h"

#include <string>
#include <vector>

using namespace offertest;
using gmtest::State;
using A = platform::PublisherSdk::AdEvent;

namespace {

// Checks what three offers give for a rewarded video: the run's coins multiplied, two buffs for
// the run, or a completed challenge. The first two fixtures wire an offer by hand, script the fake
// publisher with readiness and events, wait until the cached readiness is stale and then click;
// the third hands the video's result straight to the offer. A reward needs the Finish event, and
// the NoVideo rows, shared by the coin and buff tests, are the ways it fails to come. Waits are in
// real time, because the buff offer stops game time.
struct NoVideo {
    const char* name;
    bool ready;
    std::vector<A> events;
};
// No row contains Finish, so none may pay. A video that was shown and then closed counts no more
// than one that never started.
const NoVideo kNoVideo[] = {
    {"closed early", true, {A::ShowSuccess, A::Close}},
    {"failed to show", true, {A::ShowFailure}},
    {"no video ready", false, {}},
};

class MultipleRewardsTest : public OfferTest {
protected:
    GUIMultipleRewards* offer = nullptr;
    GUITransitionAnimator* panel = nullptr;
    GUIButton* button = nullptr;
    engine::TextMesh *coins = nullptr, *offered = nullptr, *caption = nullptr;

    void SetUp() override {
        OfferTest::SetUp();
        MakeOfferManager();
        auto* go = engine::GameObject::Create("MultipleRewards");
        go->SetActive(false);
        panel = go->AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        // Short transitions, so that the waits of 0.2 s and more in these tests outlast them.
        panel->transitionInTime = panel->transitionOutTime = 0.1f;
        button = Child<GUIButton>(*go, "VideoButton");
        // Two texts are named Coins and differ by parent: this one, under the button, shows the
        // multiplied amount, while the one on the panel shows the run's own coins.
        offered = Child<engine::TextMesh>(button->gameObject(), "Coins");
        caption = Child<engine::TextMesh>(button->gameObject(), "Caption");
        coins = Child<engine::TextMesh>(*go, "Coins");
        offer = go->AddComponent<GUIMultipleRewards>();
        offer->TransitionAnimator = panel;
        offer->OKButton = button;
        offer->OKButtonText = offered;
        offer->OKButtonText2 = caption;
        offer->CoinText = coins;
        go->SetActive(true);
        Frame();
    }
    // The amounts are set before the panel is shown, and the wait lets it finish opening.
    void Offer(int runCoins, int multiple) {
        offer->SetCoinNextText(runCoins, multiple);
        offer->Show();
        RealSeconds(0.2f);
    }
    // Readiness and events are set before the wait, so that the offer sees the new values when the
    // button is clicked. The click goes straight to the button, even a hidden one, which makes a
    // second Watch() on the same screen a real attempt to be paid twice.
    void Watch(const std::vector<A>& events = {A::ShowSuccess, A::Finish}, bool ready = true) {
        fake->videoReady = ready;
        fake->videoEvents = events;
        RealSeconds(2.1f);  // past the readiness cache
        button->OnClick();
        RealSeconds(0.2f);
    }
};

TEST_F(MultipleRewardsTest, AWatchedVideoPaysTheAmountTheButtonShowedOnce) {
    struct Case {
        int runCoins, multiple;
        const char* offeredText;
        const char* captionText;
    };
    // The button's text is the product of both numbers: 301 times 3 is 903, with no rounding. The
    // caption follows the multiple, one text for 2 and another for 3.
    const Case cases[] = {{500, 2, "1000", "双倍奖励"}, {500, 3, "1500", "三倍奖励"}, {301, 3, "903", "三倍奖励"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offeredText);
        Offer(c.runCoins, c.multiple);
        EXPECT_EQ(coins->text, std::to_string(c.runCoins));
        EXPECT_EQ(offered->text, c.offeredText);
        EXPECT_EQ(caption->text, c.captionText);
        const int before = GameState::CoinCount();
        Watch();
        // The video pays the whole product, not just the difference to the run's coins: 500 at a
        // multiple of 2 adds 1000.
        EXPECT_EQ(GameState::CoinCount() - before, c.runCoins * c.multiple);
        EXPECT_FALSE(button->gameObject().activeSelf());  // taken: the button is gone
        Watch();  // a second video on the same screen pays nothing
        EXPECT_EQ(GameState::CoinCount() - before, c.runCoins * c.multiple);
        // Hiding and offering again renews the button for the next case, although this one has
        // used it up.
        offer->Hide();
        RealSeconds(0.3f);
    }
}

// All cases run on one open offer, so a failed attempt must neither take the button away nor
// change the 800 it promises.
TEST_F(MultipleRewardsTest, WithoutAWatchedVideoTheOfferStaysAndPaysNothing) {
    Offer(400, 2);
    const int before = GameState::CoinCount();
    for (const NoVideo& c : kNoVideo) {
        SCOPED_TRACE(c.name);
        Watch(c.events, c.ready);
        EXPECT_EQ(GameState::CoinCount(), before);
        EXPECT_TRUE(offer->IsShowing());
        EXPECT_TRUE(button->gameObject().activeSelf());
        EXPECT_EQ(offered->text, "800");
    }
}

TEST_F(MultipleRewardsTest, AVideoEndingAfterTheResultsScreenWentPaysNothing) {
    Offer(400, 2);
    const int before = GameState::CoinCount();
    fake->videoEvents = {};  // the video is still playing
    RealSeconds(2.1f);
    button->OnClick();
    offer->Hide();
    RealSeconds(0.3f);
    // The end of the video arrives by hand, well after the panel's 0.1 s closing, so the offer
    // hears of a finished video with no screen left to pay on.
    fake->SendAdvertEvent(platform::PublisherSdk::AdKind::RewardedVideo, A::Finish);
    RealSeconds(0.1f);
    EXPECT_EQ(GameState::CoinCount(), before);
}

// An item of the catalog that does nothing but exist.
class PlainItem : public Item {};

// SetUp ends in the middle of a run with the offer already open, so each test begins with game
// time stopped and has to wait in real seconds.
class BuffOfferTest : public OfferTest {
protected:
    GUIPlayingBUFF* offer = nullptr;
    GUIButton *close = nullptr, *video = nullptr;
    ItemManager* items = nullptr;

    void SetUp() override {
        OfferTest::SetUp();
        auto* itemsObject = engine::GameObject::Create("ItemManager");
        // Inactive until the set and its items are listed, so that the manager starts up with a
        // complete catalog and puts on the worn item.
        itemsObject->SetActive(false);
        items = itemsObject->AddComponent<ItemManager>();
        auto* set = Child<ItemSet>(*itemsObject, "Buffs");
        // The set wears its first item, which is neither buff.
        for (const char* name : {"Worn", GUIPlayingBUFF::kMagnetName, GUIPlayingBUFF::kGoldName})
            set->items.emplace_back(Child<PlainItem>(set->gameObject(), name));
        items->itemSets.emplace_back(set);
        itemsObject->SetActive(true);
        MakeOfferManager();
        auto* go = engine::GameObject::Create("Buff");
        go->SetActive(false);
        auto* panel = go->AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        panel->transitionInTime = panel->transitionOutTime = 0.1f;
        close = Child<GUIButton>(*go, "CloseButton");
        video = Child<GUIButton>(*go, "VideoButton");
        offer = go->AddComponent<GUIPlayingBUFF>();
        offer->transitionAnimator = panel;
        offer->closeButton = close;
        offer->videoButton = video;
        go->SetActive(true);
        // Set before the run starts, so that the manager's hooks lead to this offer by the time it
        // plays or pauses.
        ManagerLinks::Get().publisher.showBuffOffer = [] { GUIPlayingBUFF::Instance()->Open(); };
        ManagerLinks::Get().publisher.hideBuffOffer = [] { GUIPlayingBUFF::Instance()->Close(); };
        StartPlaying();
        offer->Open();
        RealSeconds(0.2f);
    }
    // The run's copies of the two buff items, made beside the set and the worn item's copy.
    int Buffs() const { return int(items->transform().childCount()) - 2; }
};

TEST_F(BuffOfferTest, TheRunStandsStillUntilTheOfferIsTakenOrClosed) {
    ASSERT_TRUE(offer->IsShowing());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    fake->videoEvents = {A::ShowSuccess, A::Finish};
    RealSeconds(2.1f);
    video->OnClick();
    RealSeconds(0.2f);
    EXPECT_FALSE(offer->IsShowing());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // One video gives both buffs: the manager then has four children, the set, the worn copy and
    // two buff copies, and 4 - 2 = 2.
    EXPECT_EQ(Buffs(), 2);
    // The offer stops the run through the time scale alone; the state stays Playing throughout.
    EXPECT_EQ(gm->state(), State::Playing);
}

TEST_F(BuffOfferTest, ClosingOrNoWatchedVideoGivesNoBuff) {
    for (const NoVideo& c : kNoVideo) {
        SCOPED_TRACE(c.name);
        fake->videoReady = c.ready;
        fake->videoEvents = c.events;
        RealSeconds(2.1f);
        video->OnClick();
        RealSeconds(0.2f);
        // A failed attempt keeps the offer open and the run stopped, so the player can try again
        // or close it.
        EXPECT_TRUE(offer->IsShowing());
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
    }
    // The back key closes the offer as its close button does.
    close->clickOnBackPress = true;
    close->OnClick();
    RealSeconds(0.2f);
    EXPECT_FALSE(offer->IsShowing());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(Buffs(), 0);
}

// Closing the offer normally sets the time scale back to 1. When a pause closes it, the pause must
// win and hold the scale at 0 until it is lifted.
TEST_F(BuffOfferTest, APauseTakesTheOfferAwayAndKeepsTheRunStopped) {
    gm->SetPaused(true);
    RealSeconds(0.2f);
    EXPECT_FALSE(offer->IsShowing());
    EXPECT_EQ(gm->state(), State::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    gm->SetPaused(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace

namespace {

// Four counting achievements serve as the challenges, listed before the manager is switched on.
// The active list and the stored skip keys are prepared last, as the test reads both.
class ChallengeSkipOfferTest : public OfferTest {
protected:
    AchievementManager* manager = nullptr;

    void SetUp() override {
        OfferTest::SetUp();
        auto* go = engine::GameObject::Create("Challenges");
        go->SetActive(false);
        manager = go->AddComponent<AchievementManager>();
        for (const char* name : {"a", "b", "c", "d"})
            manager->achievements.emplace_back(
                engine::GameObject::Create(name, &templates->transform())->AddComponent<Achievement_Count>());
        go->SetActive(true);
        MakeOfferManager();
        manager->PopulateActiveAchievements();
        ChallengeSkip::EnsureKeys();
    }
    // Gives null for a name that is not among the active challenges, and passes over empty entries
    // in the list.
    Achievement* Active(const std::string& name) const {
        for (const auto& a : manager->ActiveAchievements())
            if (a && a->Name() == name) return a.Get();
        return nullptr;
    }
};

TEST_F(ChallengeSkipOfferTest, AWatchedVideoCompletesTheNamedChallengeTwiceADay) {
    struct Step {
        const char* name;
        bool watched;
        bool completed;
    };
    const Step steps[] = {{"a", false, false}, {"a", true, true}, {"no such", true, false},
                          {"b", true, true},   {"c", true, false}};
    // The unwatched "a" uses no skip, the watched "a" takes the first and "b" the second, so "c"
    // is refused even though its video was watched. Had "no such" used one, "b" would already have
    // been refused.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Looked up before the result comes in, so the check below does not depend on a completed
        // challenge staying in the active list.
        Achievement* target = Active(s.name);
        ChallengeSkipOffer::OnVideo(s.name, s.watched);
        if (target) {
            EXPECT_EQ(target->IsComplete(), s.completed);
        }
    }
    // A name that is no challenge used no skip: "c" was refused because "a" and "b" took the day's two.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(prefkeys::kChallengeSkipTimes), 3);
}

}  // namespace
