// The watch-video-for-coins button: the day's count by the calendar (a new day, midnight, a year
// change, a clock set back), the cool-down clock on the calendar across launches, and what the
// button pays and says for each answer of the video.
#include "OfferFixture.h"

#include "publisher/GUILookAdButton.h"

#include "core/AdvertSchedule.h"
#include "persistence/GameState.h"
#include "persistence/Profile.h"
#include "platform/DateTime.h"
#include "platform/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include "engine/render/TextMesh.h"

#include <optional>
#include <string>
#include <vector>

using namespace offertest;
using platform::DateTime;
using platform::DateTimeKind;
using platform::PlayerPrefs;
using A = platform::PublisherSdk::AdEvent;

namespace {

// Looks for the text anywhere in a captured line, so a test can name the telling part of a message
// without fixing its full wording.
bool Logged(const platform_test::LogCapture& log, const std::string& part) {
    for (const auto& line : log.lines)
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

// A local time on the given day, at noon unless an hour is given, so that cases which care only
// about the day stay far from midnight.
DateTime Local(int y, int mo, int d, int h = 12, int mi = 0) { return DateTime(y, mo, d, h, mi, 0, 0, DateTimeKind::Local); }

// The count and its date live in the static Profile, so both are cleared after each test for the
// tests that follow.
class LookAdDayTest : public ::testing::Test {
protected:
    void TearDown() override {
        Profile::SetCount_look(0);
        Profile::SetShowAdDate("");
    }
};

// Each step moves the clock, rolls the day and checks three things: whether a reset was reported,
// whether the count went to zero and which date is now stored.
TEST_F(LookAdDayTest, ANewCalendarDayStartsTheCountAfreshAndNoSettingOfTheClockDoesTwice) {
    struct Step {
        const char* name;
        DateTime now;
        bool reset;
        const char* dateAfter;
    };
    struct Case {
        const char* name;
        const char* stored;
        std::vector<Step> steps;
    };
    // Two cases need care. From 10 March 2024 to 5 January 2025 the day of the year falls from 70
    // to 5, so the year has to count in the comparison. With the clock set back to 9 March the
    // stored date stays at the 10th; had it followed the clock, the return to the 10th would look
    // like a new day and give a second set of videos.
    const Case cases[] = {
        {"later the same day", "2026/03/10 08:00", {{"noon", Local(2026, 3, 10), false, "2026/03/10 12:00"}}},
        {"across midnight",
         "2026/03/10 23:59",
         {{"a minute past", Local(2026, 3, 11, 0, 1), true, "2026/03/11 00:01"},
          {"again that night", Local(2026, 3, 11, 0, 30), false, "2026/03/11 00:30"}}},
        {"a year change", "2026/12/31 22:00", {{"new year's day", Local(2027, 1, 1, 9), true, "2027/01/01 09:00"}}},
        {"months later in the next year, earlier in its calendar",
         "2024/03/10 12:00",
         {{"5 January", Local(2025, 1, 5), true, "2025/01/05 12:00"}}},
        {"the clock set back a day, then forward again",
         "2026/03/10 12:00",
         {{"set back", Local(2026, 3, 9), false, "2026/03/10 12:00"},
          {"back to the day", Local(2026, 3, 10, 18), false, "2026/03/10 18:00"},
          {"the real next day", Local(2026, 3, 11), true, "2026/03/11 12:00"}}},
        {"never set", "", {{"first start", Local(2026, 3, 10), false, "2026/03/10 12:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date is stored once per case and then left to the code under test, so each step
        // builds on the date the step before it wrote.
        Profile::SetShowAdDate(c.stored);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.name);
            // The count is set to 7 again before each step, so 0 afterwards proves a reset in this
            // very step and 7 proves there was none.
            Profile::SetCount_look(7);
            EXPECT_EQ(AdvertSchedule::RollLookDay(s.now), s.reset);
            EXPECT_EQ(Profile::Count_look(), s.reset ? 0 : 7);
            EXPECT_EQ(Profile::ShowAdDate(), std::string(s.dateAfter));
        }
    }
}

// An unreadable date cannot tell whether a day has passed, so the count of 10 is kept rather than
// given back. Today's date replaces the bad text, and the next day can be recognised again.
TEST_F(LookAdDayTest, AStoredDateThatIsNoDateKeepsTheCountAndStartsFromToday) {
    platform_test::LogCapture log;
    Profile::SetShowAdDate("other day");
    Profile::SetCount_look(10);
    EXPECT_FALSE(AdvertSchedule::RollLookDay(Local(2026, 3, 10)));
    EXPECT_EQ(Profile::Count_look(), 10);
    EXPECT_EQ(Profile::ShowAdDate(), std::string("2026/03/10 12:00"));
    EXPECT_TRUE(Logged(log, "\"other day\" is no date"));
}

// The cool-down keeps its start in the preferences and nowhere else these tests look, so clearing
// them before and after gives each test a clock that never ran.
class LookAdCooldownTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::ResetForTesting(); }
    void TearDown() override { PlayerPrefs::ResetForTesting(); }
};

TEST_F(LookAdCooldownTest, TheClockRunsOnTheCalendarFromTheLastVideo) {
    // The start lies thirty seconds before midnight, so the 45 second case below already falls on
    // the next day and shows that the count runs on across the date.
    const DateTime watched(2026, 3, 10, 23, 59, 30);
    EXPECT_EQ(LookAdCooldown::SecondsLeft(watched, 60), 0);  // no video watched yet
    LookAdCooldown::Start(watched);
    // The start is stored as ISO 8601 text in UTC, which is what lets a later launch go on with
    // the same cool-down.
    EXPECT_EQ(PlayerPrefs::GetString(prefkeys::kLookAdTime), "2026-03-10T23:59:30Z");
    struct Case {
        double after;
        int left;
    };
    // With a period of 60 the clock starts at 59 and loses one for each full second passed: 0.5
    // gives 59, 45 gives 14, and 58.9 has 58 full seconds and gives 1. It reaches 0 after 59
    // seconds and stays there, as the case three days later shows.
    const Case cases[] = {{0.0, 59}, {0.5, 59}, {1.0, 58}, {45.0, 14}, {58.9, 1}, {59.0, 0}, {86400.0 * 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        EXPECT_EQ(LookAdCooldown::SecondsLeft(watched.AddSeconds(c.after), 60), c.left);
    }
}

// Neither a start in the future nor a text that is no time can be counted from. The cool-down then
// begins at the present moment, so a changed clock or a damaged preference does not end it early.
TEST_F(LookAdCooldownTest, AStoredTimeAheadOfTheClockOrNoTimeStartsTheCooldownNow) {
    const DateTime now(2026, 3, 10, 12, 0, 0);
    for (const char* stored : {"2026-03-11T12:00:00Z", "soon", ""}) {
        SCOPED_TRACE(stored);
        platform_test::LogCapture log;
        PlayerPrefs::SetString(prefkeys::kLookAdTime, stored);
        EXPECT_EQ(LookAdCooldown::SecondsLeft(now, 60), 59);
        // The new start is written back. Without that, every later reading would meet the same bad
        // text and begin again at 59, and the zero expected 59 seconds later would not come.
        EXPECT_EQ(PlayerPrefs::GetString(prefkeys::kLookAdTime), now.ToIso8601());
        EXPECT_EQ(LookAdCooldown::SecondsLeft(now.AddSeconds(59), 60), 0);
        EXPECT_TRUE(Logged(log, "the cool-down starts now"));
    }
}

TEST(LookAdClock, MinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 75 seconds are one minute and fifteen. Minutes are not carried into hours, so 3600 reads
    // "60:00", and a negative count shows as zero.
    const Case cases[] = {{75, "01:15"}, {59, "00:59"}, {0, "00:00"}, {3600, "60:00"}, {-5, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(LookAdCooldown::Format(c.seconds), c.text);
}

// Drives the real button and reward panel against the scripted SDK on a clock that stands still.
// Frames let panels slide and messages run out, but the calendar moves only through At(), so the
// cool-down texts can be checked to the second.
class LookAdButtonTest : public OfferTest {
protected:
    // These point into the objects MakeButton() made last. Once those are destroyed the pointers
    // are dead until MakeButton() runs again.
    GUILookAdButton* button = nullptr;
    GUIShowAdReward* reward = nullptr;
    engine::TextMesh *clock = nullptr, *caption = nullptr, *coins = nullptr, *rewardText = nullptr;
    engine::GameObject *group = nullptr, *rewardCoin = nullptr;
    DateTime now{2026, 3, 10, 12, 0, 0};

    void SetUp() override {
        OfferTest::SetUp();
        // The clock is fixed before the manager and the button exist, so nothing in the scene is
        // built on the machine's own time.
        DateTime::SetNowForTesting(now);
        MakeOfferManager();
        // Set after the manager is made, because it fills its advert settings from the online
        // configuration as it starts and would replace earlier values. The button follows, so it
        // finds these.
        gm->adverts.isShowAd_Look = true;
        gm->adverts.ShowAdTime_Look = 60;
        gm->adverts.ShowAdReward_Look = 900;
        gm->adverts.ShowAdCount_Look = 3;
        MakeButton();
    }
    void TearDown() override {
        // Gives the real clock back; like the count and the date in Profile, a fixed time would
        // otherwise reach the next test.
        DateTime::SetNowForTesting(std::nullopt);
        Profile::SetCount_look(0);
        Profile::SetShowAdDate("");
        OfferTest::TearDown();
    }
    static GUITransitionAnimator* HiddenPanel(engine::GameObject& go) {
        auto* panel = go.AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        // Slides of a tenth of a second are over within the 0.2 seconds that Watch() waits after
        // the click.
        panel->transitionInTime = panel->transitionOutTime = 0.1f;
        return panel;
    }
    // The button and its reward panel, as a launch makes them.
    void MakeButton() {
        auto* rewardObject = engine::GameObject::Create("LookAdReward");
        // The object stays inactive while it is put together, so its components wake only once
        // every field they use has been set.
        rewardObject->SetActive(false);
        auto* rewardPanel = HiddenPanel(*rewardObject);
        rewardCoin = engine::GameObject::Create("Coin", &rewardObject->transform());
        rewardText = Child<engine::TextMesh>(*rewardObject, "Amount");
        reward = rewardObject->AddComponent<GUIShowAdReward>();
        reward->transitionAnimator = rewardPanel;
        reward->CoinSprite = rewardCoin;
        reward->text = rewardText;

        auto* go = engine::GameObject::Create("LookAdButton");
        go->SetActive(false);
        auto* panel = HiddenPanel(*go);
        clock = Child<engine::TextMesh>(*go, "Clock");
        group = engine::GameObject::Create("Name", &go->transform());
        caption = Child<engine::TextMesh>(*group, "Caption");
        coins = Child<engine::TextMesh>(*group, "Reward");
        button = go->AddComponent<GUILookAdButton>();
        button->panel = panel;
        button->text = clock;
        button->textStr = caption;
        button->textReward = coins;
        button->nameobj = group;
        // The button needs the reward panel to show its result, which is why the panel is built
        // first and also activated first below.
        button->reward = reward;
        rewardObject->SetActive(true);
        go->SetActive(true);
        RealSeconds(0.5f);
    }
    // The offset counts from the fixed noon, not from the last call: At(30) and then At(59) are 29
    // seconds apart. One frame follows so that the button can redraw for the new time.
    void At(double secondsLater) {
        DateTime::SetNowForTesting(now.AddSeconds(secondsLater));
        Frame();
    }
    // Plays one offer from click to answer. The events are what the SDK will report, by default a
    // video that is shown and finished; with `ready` false there is no video to show.
    void Watch(const std::vector<A>& events = {A::ShowSuccess, A::Finish}, bool ready = true) {
        fake->videoReady = ready;
        fake->videoEvents = events;
        RealSeconds(2.1f);  // past the readiness cache
        button->Click(engine::Vector3());
        RealSeconds(0.2f);
    }
};

// The name group and the clock take turns: exactly one of them is visible before the video, during
// the cool-down and after it.
TEST_F(LookAdButtonTest, AWatchedVideoPaysAndTheClockCountsDownBeforeTheNext) {
    EXPECT_EQ(coins->text, "900");
    EXPECT_EQ(caption->text, GUILookAdButton::kCaption);
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FALSE(clock->gameObject().activeSelf());
    const int before = GameState::CoinCount();
    Watch();
    EXPECT_EQ(GameState::CoinCount() - before, 900);
    EXPECT_EQ(Profile::Count_look(), 1);
    EXPECT_TRUE(reward->IsShowing());
    EXPECT_TRUE(rewardCoin->activeSelf());
    EXPECT_EQ(rewardText->text, "900");
    EXPECT_FALSE(group->activeSelf());
    EXPECT_TRUE(clock->gameObject().activeSelf());
    EXPECT_EQ(clock->text, "00:59");

    Watch();  // during the cool-down nothing starts
    EXPECT_EQ(GameState::CoinCount() - before, 900);
    At(30.0);
    // The start was stored at noon, so 30 seconds later 59 - 30 = 29 remain. The second Watch()
    // did not start the cool-down afresh, or more would be left.
    EXPECT_EQ(clock->text, "00:29");
    At(59.0);
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FALSE(clock->gameObject().activeSelf());
    RealSeconds(3.1f);  // the reward panel slid away by itself
    EXPECT_FALSE(reward->IsShowing());
}

TEST_F(LookAdButtonTest, TheDaysVideosRunOutAndComeBackOnTheNextDay) {
    const int before = GameState::CoinCount();
    for (int i = 0; i < 3; ++i) {
        // Videos 100 seconds apart are clear of the 60 second cool-down, so only the daily count
        // of 3 can stop the next one.
        At(100.0 * i);
        Watch();
    }
    EXPECT_EQ(Profile::Count_look(), 3);
    At(400.0);
    Watch();
    // Three videos at 900 coins make 2700. The fourth click, 200 seconds after the last video,
    // paid nothing.
    EXPECT_EQ(GameState::CoinCount() - before, 2700);
    EXPECT_EQ(caption->text, "[SHOWAD_LOOK_TEXT2]");  // no locale in the fixture: the key shows
    // The game left running past midnight.
    At(13 * 3600.0);
    // Thirteen hours after noon it is one in the morning of 11 March. The count has begun again,
    // so this video is the first of the new day and brings the total to 3600.
    Watch();
    EXPECT_EQ(Profile::Count_look(), 1);
    EXPECT_EQ(GameState::CoinCount() - before, 3600);
}

TEST_F(LookAdButtonTest, NoVideoOrNoNetworkSaysSoAndTheCaptionComesBack) {
    struct Case {
        const char* name;
        bool network, ready;
        std::vector<A> events;
        const char* message;
        bool failurePanel;
    };
    // The answer depends on how far the video got. Without a network or a ready video the caption
    // itself says so and no panel opens; once the SDK has been asked and the video fails or is
    // closed early, the caption stays and the panel reports it.
    const Case cases[] = {
        {"no network", false, true, {A::ShowSuccess, A::Finish}, GUILookAdButton::kNoNetwork, false},
        {"no video ready", true, false, {}, GUILookAdButton::kNoVideo, false},
        {"closed early", true, true, {A::ShowSuccess, A::Close}, GUILookAdButton::kCaption, true},
        {"failed to show", true, true, {A::ShowFailure}, GUILookAdButton::kCaption, true},
    };
    const int before = GameState::CoinCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->network = c.network;
        Watch(c.events, c.ready);
        EXPECT_EQ(caption->text, c.message);
        EXPECT_EQ(reward->IsShowing(), c.failurePanel);
        if (c.failurePanel) {
            EXPECT_FALSE(rewardCoin->activeSelf());
            EXPECT_EQ(rewardText->text, GUIShowAdReward::kFailed);
            reward->Click(engine::Vector3());  // a tap closes it
            EXPECT_FALSE(reward->IsShowing());
        }
        // A message in the caption is temporary; after a little over two seconds the normal
        // caption has to be back, which also leaves the button ready for the next case.
        RealSeconds(2.1f);
        EXPECT_EQ(caption->text, GUILookAdButton::kCaption);
        EXPECT_TRUE(group->activeSelf());  // a failed video starts no cool-down
        fake->network = true;
    }
    // Checked once after all cases, since none of the four answers may pay coins or use up one of
    // the day's videos.
    EXPECT_EQ(GameState::CoinCount(), before);
    EXPECT_EQ(Profile::Count_look(), 0);
}

TEST_F(LookAdButtonTest, TheCooldownGoesOnAtTheNextLaunchAndAClockSetBackDoesNotEndIt) {
    Watch();
    // Button and panel are both destroyed, so the new pair can know of the running cool-down only
    // through the stored start: 20 seconds on, 59 - 20 = 39 remain.
    engine::DestroyImmediate(&button->gameObject());
    engine::DestroyImmediate(&reward->gameObject());
    At(20.0);
    MakeButton();  // the next launch
    EXPECT_EQ(clock->text, "00:39");
    EXPECT_FALSE(button->CanStartVideo());
    At(-3600.0);  // set back an hour: the cool-down starts again rather than ending
    // The stored noon now lies an hour ahead of the clock, the case in which SecondsLeft() starts
    // over from the present, so 59 seconds show again.
    EXPECT_EQ(clock->text, "00:59");
    EXPECT_FALSE(button->CanStartVideo());
}

}  // namespace
