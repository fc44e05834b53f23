// How often interstitials come: the results, pause and home gates against the online values, the
// locks that hold a further advert back, and the buttons and screens that ask the schedule. The
// scripted SDK counts the interstitials it was asked to show.
#include "core/SkiGameManagerFixture.h"

#include "gui/GUIHomeButton.h"
#include "gui/GUIPauseButton.h"
#include "gui/GUIStartButton.h"
#include "platform/FakePublisherSdk.h"
#include "publisher/KarvexSDKManager.h"

using namespace gmtest;
using Sdk = platform::PublisherSdk;

namespace {

class AdvertScheduleTest : public GameManagerTest {
protected:
    std::shared_ptr<platform::FakePublisherSdk> fake;

    void SetUp() override {
        GameManagerTest::SetUp();
        Install({});
    }
    void TearDown() override {
        GameManagerTest::TearDown();
        KarvexSDKManager::ResetForTesting();
    }
    void Install(KarvexSDKManager::Params params, bool interReady = true) {
        KarvexSDKManager::ResetForTesting();
        fake = std::make_shared<platform::FakePublisherSdk>();
        fake->interReady = interReady;
        Sdk::Install(fake);
        KarvexSDKManager::SetOnlineParams(std::move(params));
    }
    int Interstitials() const { return fake->Count("ShowInter"); }
};

TEST_F(AdvertScheduleTest, GatesFollowTheOnlineValues) {
    struct Case {
        const char* name;
        KarvexSDKManager::Params params;
        bool interReady;
        int results, pauses, homes;  // interstitials after six of each
        int homeCounter;             // the stored home-click counter afterwards
    };
    auto values = [](const char* end, const char* pause, const char* home) {
        return KarvexSDKManager::Params{{"SHOWADEND_COOLDOWN", end}, {"SHOWADPAUSE_COOLDOWN", pause}, {"HomeVideo", home}};
    };
    const Case cases[] = {
        {"absent", {}, true, 3, 3, 2, 7},
        {"empty", values("", "", ""), true, 3, 3, 2, 7},
        {"good", values("3", "1", "2"), true, 2, 6, 3, 7},
        {"malformed", values("abc", "2x", "three"), true, 3, 3, 0, 7},
        {"zero", values("0", "0", "0"), true, 0, 0, 0, 7},
        {"negative", values("-1", "-2", "-3"), true, 0, 0, 0, 7},
        {"the int limits", values("-2147483648", "2147483647", "-2147483648"), true, 0, 3, 0, 7},
        {"no interstitial ready: home clicks are not counted", {}, false, 3, 3, 0, 1},
        {"pause adverts off", {{"SHOWAD_ALL", "off"}}, true, 3, 0, 2, 7},
        {"results adverts off", {{"SHOWADEND_ALL", "off"}}, true, 0, 3, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PlayerPrefs::ResetForTesting();
        Install(c.params, c.interReady);
        AdvertSchedule schedule;
        schedule.Read("");
        int before = Interstitials();
        for (int i = 0; i < 6; ++i) {
            schedule.OnResultsScreen();
            schedule.Tick(60.f);  // a run passes: the lock is down again
        }
        EXPECT_EQ(Interstitials() - before, c.results);
        before = Interstitials();
        for (int i = 0; i < 6; ++i) schedule.OnPausePressed();
        EXPECT_EQ(Interstitials() - before, c.pauses);
        before = Interstitials();
        for (int i = 0; i < 6; ++i) schedule.OnHomePressed();
        EXPECT_EQ(Interstitials() - before, c.homes);
        EXPECT_EQ(platform::PlayerPrefs::GetInt(AdvertSchedule::kHomeClicksKey, -1), c.homeCounter);
    }
}

TEST_F(AdvertScheduleTest, TheLocksHoldAdvertsBackForTheirGameTime) {
    struct Case {
        const char* lockSeconds;  // "SHOWADTIEM_ALL"
        // results screens 1 to 4, the first two 1 s apart, then 9 s and 1 s later
        std::vector<int> advertsAfterEachScreen;
    };
    const Case cases[] = {
        {"", {0, 1, 1, 1}},      // 10 s: screens 3 and 4 fall in the lock and are not counted
        {"0", {0, 1, 1, 2}},     // no lock: the gate alone decides
        {"late", {0, 1, 1, 1}},  // not a number: 10 s
        {"-5", {0, 1, 1, 1}},    // not a length of time: 10 s
        {"1e30", {0, 1, 1, 1}},  // past an hour: 10 s, not a lock for good
        {"2", {0, 1, 1, 2}},     // two seconds: gone by the fourth screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lockSeconds);
        Install({{"SHOWADTIEM_ALL", c.lockSeconds}});
        AdvertSchedule schedule;
        schedule.Read("");
        const float gaps[] = {1.f, 9.f, 1.f};
        std::vector<int> seen;
        for (int screen = 0; screen < 4; ++screen) {
            schedule.OnResultsScreen();
            seen.push_back(Interstitials());
            if (screen < 3) schedule.Tick(gaps[screen]);
        }
        EXPECT_EQ(seen, c.advertsAfterEachScreen);
    }
    // The lock lasts exactly its time, and the start button takes it down at once.
    Install({});
    AdvertSchedule schedule;
    schedule.Read("");
    schedule.OnResultsScreen();
    schedule.OnResultsScreen();
    EXPECT_TRUE(schedule.isShowAD_end);
    schedule.Tick(9.9f);
    EXPECT_TRUE(schedule.isShowAD_end);
    schedule.Tick(0.2f);
    EXPECT_FALSE(schedule.isShowAD_end);
    schedule.OnResultsScreen();
    schedule.OnResultsScreen();
    schedule.OnPauseEntered();
    EXPECT_TRUE(schedule.isShowAD_end && schedule.isShowAD);
    schedule.ClearLocks();
    EXPECT_FALSE(schedule.isShowAD_end || schedule.isShowAD);
}

// The screens and buttons ask the schedule: the results state, the pause button and the home button.
TEST_F(AdvertScheduleTest, TheGameAsksTheScheduleFromItsScreensAndButtons) {
    Install({{"SHOWADTIEM_ALL", "0"}});
    MakeManager();
    StartPlaying();
    auto* pause = engine::GameObject::Create("PauseButton")->AddComponent<GUIPauseButton>();
    pause->gameManager = gm;
    auto* home = engine::GameObject::Create("HomeButton")->AddComponent<GUIHomeButton>();
    home->gameManager = gm;
    Frame();

    // Two pauses, one advert: the second tap's.
    pause->SetToggled(true);
    EXPECT_EQ(gm->state(), State::Paused);
    EXPECT_EQ(Interstitials(), 0);
    pause->SetToggled(false);
    pause->SetToggled(true);
    EXPECT_EQ(Interstitials(), 1);
    // A tap that asks to pause outside a run changes nothing but still counts.
    pause->SetToggled(false);
    gm->SetState(State::Title);
    pause->SetToggled(true);
    pause->SetToggled(true);
    EXPECT_EQ(Interstitials(), 2);

    // Home clicks: the third counted one brings an advert.
    for (int i = 0; i < 3; ++i) home->Click(engine::Vector3(0.f));
    EXPECT_EQ(Interstitials(), 3);

    // Results screens: every second one.
    gm->SetState(State::ShowingLeaderboard);
    EXPECT_EQ(Interstitials(), 3);
    gm->SetState(State::ShowingLeaderboard);
    EXPECT_EQ(Interstitials(), 4);
}

// The pause lock starts when the pause is entered and survives the world's rebuild.
TEST_F(AdvertScheduleTest, ThePauseLockRunsOnGameTime) {
    MakeManager();
    StartPlaying();
    gm->SetPaused(true);
    EXPECT_TRUE(gm->adverts.isShowAD);
    gm->SetPaused(false);
    Run(5.f);
    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    EXPECT_TRUE(gm->adverts.isShowAD);
    Run(5.5f);
    EXPECT_FALSE(gm->adverts.isShowAD);
}

}  // namespace
