// The two daily rewards on a calendar the test sets: the online reward's three timed presents over a
// day, across midnight and with the clock moved both ways, and the seven-day sign-in over its days.
#include "OfferFixture.h"

#include "publisher/DailyRewards.h"

#include "core/Launcher.h"
#include "items/ItemManager.h"
#include "persistence/GameState.h"
#include "player/Booster.h"
#include "player/FlamePowerup.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDay = 20260115;

// A booster that counts what it was given; using it needs no run.
class StockOnly : public Booster {
public:
    bool CanUse() const override { return true; }

protected:
    void OnUse() override {}
};

class DailyRewardsTest : public offertest::OfferTest {
protected:
    DailyRewards* rewards = nullptr;
    std::unique_ptr<zaixianjl> online;

    void SetUp() override {
        OfferTest::SetUp();
        zaixianjlbutton::zaixianIsShow = false;
        day7reward::m_isShow = day7reward::m_videoPending = day7reward::IsDay7RewardDouble = false;
        day7button::day7IsShow = false;
        MakeOfferManager();
        auto* items = engine::GameObject::Create("ItemManager");
        items->SetActive(false);
        auto* manager = items->AddComponent<ItemManager>();
        for (const char* name : {"Booster_SuperBlueBoost", "Booster_PocketRocket"})
            manager->boosters.emplace_back(Child<StockOnly>(*items, name));
        items->SetActive(true);
        rewards = engine::GameObject::Create("Rewards")->AddComponent<DailyRewards>();
        rewards->guiCamera = guiCamera;
        Frame();
    }
    void TearDown() override {
        online.reset();
        OfferTest::TearDown();
    }

    // The game starts on `day`: a fresh online reward reads what the last start left.
    zaixianjl& StartOn(int day) {
        online = std::make_unique<zaixianjl>();
        online->init(guiCamera->transform(), day);
        return *online;
    }
    // Whole seconds of real time, one tick each, as the per-second ticker steps.
    static void Tick(zaixianjl& z, int seconds) {
        for (int i = 0; i < seconds; ++i) z.update(1);
    }
    static int Blue() { return GameState::GetInt("Booster_SuperBlueBoost"); }
    static int Rockets() { return GameState::GetInt("Booster_PocketRocket"); }
    static std::array<int, 2> MinSec(int m, int s) { return {m, s}; }
};

TEST_F(DailyRewardsTest, ALongStepLeavesWhatTheCountdownRulesSay) {
    struct Case {
        std::array<int, 2> from;
        int step;
        std::array<int, 2> to;
    };
    for (const Case& c : std::vector<Case>{{{2, 30}, 200, {0, 10}}, {{1, 10}, 150, {0, 0}}, {{5, 0}, 1, {4, 59}},
                                           {{0, 30}, 45, {0, 0}}}) {
        zaixianjl& z = StartOn(kDay);
        // Run the first wait down to the starting point of the case.
        Tick(z, (5 - c.from[0]) * 60 - c.from[1]);
        ASSERT_EQ(z.Time(), c.from);
        z.jianNumber(c.step);
        EXPECT_EQ(z.Time(), c.to) << c.from[0] << ":" << c.from[1] << " - " << c.step;
        GameState::DeleteKey("zaixianjl_daytime");
    }
}

TEST_F(DailyRewardsTest, ThreePresentsADayEachAfterItsWait) {
    zaixianjl& z = StartOn(kDay);
    const int coins = GameState::CoinCount();
    EXPECT_EQ(z.State(), 0);
    EXPECT_EQ(z.Time(), MinSec(5, 0));
    z.click();  // not yet
    EXPECT_FALSE(zaixianjlbutton::zaixianIsShow);

    Tick(z, 300);
    EXPECT_FALSE(z.CanClick());  // the tick that finds 0:00 ends the wait
    Tick(z, 1);
    ASSERT_TRUE(z.CanClick());
    z.click();
    EXPECT_TRUE(zaixianjlbutton::zaixianIsShow);
    z.ClickKuang();
    EXPECT_EQ(GameState::CoinCount(), coins + 100);
    EXPECT_EQ(z.State(), 1);
    EXPECT_EQ(z.Time(), MinSec(10, 0));

    Tick(z, 601);
    z.click();
    z.ClickKuang();
    EXPECT_EQ(Blue(), 1);
    Tick(z, 901);
    z.click();
    z.ClickKuang();
    EXPECT_EQ(Rockets(), 1);
    EXPECT_EQ(z.State(), 3);
    // The day is used up: the box opens and says so, and its confirm grants nothing.
    ASSERT_TRUE(z.CanClick());
    z.click();
    z.ClickKuang();
    EXPECT_EQ(GameState::CoinCount(), coins + 100);
    EXPECT_EQ(Blue(), 1);
    EXPECT_EQ(Rockets(), 1);
}

TEST_F(DailyRewardsTest, ARestartTheSameDayResumesTheWaitAndANewDayStartsAgain) {
    zaixianjl& first = StartOn(kDay);
    Tick(first, 301);
    first.click();
    first.ClickKuang();
    Tick(first, 400);  // 10:00 less 6:40 leaves 3:20; the last minute boundary stored 3:59
    ASSERT_EQ(first.Time(), MinSec(3, 20));

    zaixianjl& again = StartOn(kDay);
    EXPECT_EQ(again.State(), 1);
    EXPECT_EQ(again.Time(), MinSec(3, 59));
    again.saveTime();  // the exit stores the time exactly
    Tick(again, 19);
    again.saveTime();
    EXPECT_EQ(StartOn(kDay).Time(), MinSec(3, 40));

    // Past midnight it all starts again.
    zaixianjl& tomorrow = StartOn(kDay + 1);
    EXPECT_EQ(tomorrow.State(), 0);
    EXPECT_EQ(tomorrow.Time(), MinSec(5, 0));
}

TEST_F(DailyRewardsTest, AClockMovedEitherWayNeverHandsOutADaysPresentsTwice) {
    // Forward a day, all three claimed, then back: the earlier day is not a new one.
    zaixianjl& ahead = StartOn(kDay + 1);
    for (int wait : {301, 601, 901}) {
        Tick(ahead, wait);
        ahead.click();
        ahead.ClickKuang();
    }
    ASSERT_EQ(ahead.State(), 3);
    const int coins = GameState::CoinCount();
    zaixianjl& back = StartOn(kDay);
    EXPECT_EQ(back.State(), 3);
    Tick(back, 1000);
    back.click();
    back.ClickKuang();
    EXPECT_EQ(GameState::CoinCount(), coins);
    // The real next day after the one already used up is that same day: still nothing.
    EXPECT_EQ(StartOn(kDay + 1).State(), 3);
    // A claimed present stays claimed whichever way the clock goes.
    EXPECT_EQ(Blue(), 1);
    EXPECT_EQ(StartOn(kDay + 2).State(), 0);
}

TEST_F(DailyRewardsTest, TheSignInGivesEachDaysPresentOnceAndMissedDaysLoseNothing) {
    struct Day {
        int date;
        bool claimable;
        bool doubled;
        int coins, blue, rockets;  // what the claim adds
    };
    const std::vector<Day> days = {
        {kDay, true, false, 600, 0, 0},       {kDay, false, false, 0, 0, 0},     {kDay + 1, true, true, 0, 4, 0},
        {kDay + 5, true, false, 0, 0, 1},     {kDay + 3, true, false, 900, 0, 0}, {kDay + 6, true, false, 0, 3, 0},
        {kDay + 7, true, false, 0, 0, 2},     {kDay + 8, true, true, 1776, 6, 6}, {kDay + 9, true, false, 888, 0, 0},
        {kDay + 10, true, true, 1776, 0, 0},
    };
    engine::GameObject* buttons = engine::GameObject::Create("Buttons");
    auto* ok = Child<day7ok>(*buttons, "Ok");
    auto* video = Child<Day7Video>(*buttons, "Video");
    int claims = 0;
    for (const Day& d : days) {
        SCOPED_TRACE(d.date);
        StartOn(d.date);
        EXPECT_EQ(day7ok::m_isLingqu, d.claimable);
        const int coins = GameState::CoinCount(), blue = Blue(), rockets = Rockets();
        if (d.doubled)
            video->Click(engine::Vector3(0.f));
        else
            ok->Click(engine::Vector3(0.f));
        Frame();                          // the video's answer
        ok->Click(engine::Vector3(0.f));  // a second press the same day is refused
        EXPECT_EQ(GameState::CoinCount() - coins, d.coins);
        EXPECT_EQ(Blue() - blue, d.blue);
        EXPECT_EQ(Rockets() - rockets, d.rockets);
        if (d.claimable) ++claims;
        EXPECT_EQ(GameState::GetInt("day7Count"), std::min(claims, 7));
    }
}

TEST_F(DailyRewardsTest, APlainClaimWhileTheDoublingVideoPlaysIsRefusedAndTheVideoGrantsOnce) {
    fake->videoEvents.clear();  // the video plays until the test ends it
    StartOn(kDay);
    engine::GameObject* buttons = engine::GameObject::Create("Buttons");
    auto* ok = Child<day7ok>(*buttons, "Ok");
    auto* video = Child<Day7Video>(*buttons, "Video");
    const int coins = GameState::CoinCount();
    video->Click(engine::Vector3(0.f));
    ok->Click(engine::Vector3(0.f));
    EXPECT_EQ(GameState::CoinCount(), coins);
    fake->SendAdvertEvent(platform::PublisherSdk::AdKind::RewardedVideo, platform::PublisherSdk::AdEvent::Finish);
    Frame();
    EXPECT_EQ(GameState::CoinCount(), coins + 1200);
    ok->Click(engine::Vector3(0.f));
    video->Click(engine::Vector3(0.f));
    EXPECT_EQ(GameState::CoinCount(), coins + 1200);
}

TEST_F(DailyRewardsTest, AVideoClosedEarlyGrantsNothingAndLeavesThePresentClaimable) {
    fake->videoEvents = {platform::PublisherSdk::AdEvent::ShowSuccess, platform::PublisherSdk::AdEvent::Close};
    StartOn(kDay);
    auto* video = Child<Day7Video>(*engine::GameObject::Create("Buttons"), "Video");
    const int coins = GameState::CoinCount();
    video->Click(engine::Vector3(0.f));
    Frame();
    EXPECT_EQ(GameState::CoinCount(), coins);
    EXPECT_TRUE(day7ok::m_isLingqu);
    EXPECT_EQ(GameState::GetInt("day7Count"), 0);
}

}  // namespace
