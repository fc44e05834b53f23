// The Christmas score event in the real game, on a calendar the test sets: its online data read and
// checked, the per-slope totals with their cap, the tiers' states and claims, the daily sign across
// days, the exchange code and the main-menu button.
#include "AppFixture.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "gui/GUITutorials.h"
#include "persistence/GameState.h"
#include "platform/DateTime.h"
#include "platform/FakePublisherSdk.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"
#include "publisher/ChannelHooks.h"
#include "publisher/Christmas2024Manager.h"
#include "publisher/GUIChristmasPopup.h"

#include "engine/input/TouchScreenKeyboard.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;
using platform::DateTime;

// Noon on a day well inside the dates of kOpenData below, so a test that passes no clock of its
// own starts with the event open. Local kind, like every other time these tests set.
const DateTime kInside(2026, 12, 20, 12, 0, 0, 0, platform::DateTimeKind::Local);
// The start day belongs to the event from its first instant, while the end day is already outside:
// with this data the last open moment is just before midnight of 2027-01-02 to 01-03.
constexpr const char* kOpenData = R"({"Start":"2026-12-01","End":"2027-01-03","IsOpen":true,"TestDevice":["DEVICE-1"]})";

// Each test gets a new fixture object, hence a new fake SDK with an empty event list. The usual
// path is StartOnTitle, then writing totals straight into GameState, then driving the popup by
// direct calls or through Touch, and reading back either the saved keys or the look of the popup.
// The helpers that use Popup() or Gm() need a started game.
class ChristmasEventTest : public apptest::GameTest {
protected:
    std::shared_ptr<platform::FakePublisherSdk> fake = std::make_shared<platform::FakePublisherSdk>();

    // The installed SDK, the set clock and the popup's two click fields are static and outlive the
    // fixture, so they are put back here; otherwise the next test in the same process would start
    // with them.
    void TearDown() override {
        GameTest::TearDown();
        platform::PublisherSdk::Install(nullptr);
        DateTime::SetNowForTesting(std::nullopt);
        GUIChristmasPopup::isClickTestBtn = false;
        GUIChristmasPopup::clickCount = 0;
    }
    // Steps the world alone, at 45 frames to a second of game time, so Frames(45) is one second
    // and Frames(30) two thirds. It hides the base function of the same name, which is why Touch
    // and Lift write GameTest::Frames in full.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.f / 45.f);
    }
    // The clock and the online data are in place before the SDK is installed, and all of these
    // before StartGame, so nothing in the start can see the real date or missing data. By the time
    // it returns, the title has had a second to act, and with open data the popup may already have
    // shown itself. Tests that need it closed must hide it first.
    void StartOnTitle(const std::string& data = kOpenData, DateTime now = kInside) {
        DateTime::SetNowForTesting(now);
        fake->SetOnlineParams({{Christmas2024Manager::OnlineKey, data}});
        platform::PublisherSdk::Install(fake);
        ReadTheTutorial();
        app::Options options = GameOptions();
        // With no scene given in the options the game comes up at its start screen, which
        // PassTheStartScreen then leaves; the wait for the title is limited to 60 seconds of game
        // time.
        options.scene.reset();
        std::string error;
        ASSERT_TRUE(app::StartGame(options, error)) << error;
        ASSERT_TRUE(PassTheStartScreen());
        ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance() && SkiGameManager::Instance()->state() == State::Title; },
                              45 * 60));
        Frames(45);
    }
    static GUIChristmasPopup& Popup() { return *GUIChristmasPopup::Instance(); }
    // A finger down where the player sees the object, through the game's own input; `lift` lets go.
    static void Touch(const engine::GameObject& object, bool lift) {
        const engine::Vector3 at = Gm().guiCamera->WorldToScreenPoint(object.transform().position());
        engine::Input::PointerDown(engine::Input::kMousePointer, engine::Vector2(at.x, at.y));
        GameTest::Frames(1);
        if (lift) Lift(object);
    }
    // The screen position is worked out again, since the object may have moved since the touch.
    // The 30 frames afterwards let what the release started play out.
    static void Lift(const engine::GameObject& object) {
        const engine::Vector3 at = Gm().guiCamera->WorldToScreenPoint(object.transform().position());
        engine::Input::PointerUp(engine::Input::kMousePointer, engine::Vector2(at.x, at.y));
        GameTest::Frames(30);
    }
    // Writes the saved total as it is, even above the cap: the cap is applied when the totals are
    // added up. `slope` counts from 0 and stays below kSlopeCount.
    static void SetSlope(int slope, float total) { GameState::SetFloat(Christmas2024Manager::SlopeKey(slope), total); }
    // `tier` counts from 1, as in RewardKey, while the list counts from 0. Tier 0 would turn into
    // a huge index.
    static ChristmasReward& Tier(int tier) { return *Popup().ChrismasRewardList[size_t(tier - 1)].Get(); }
    // Which tiers show ready, which claimed, and which bar segments are filled or partly filled.
    struct Look {
        std::set<int> ready, claimed, done, part;
        bool operator==(const Look&) const = default;
    };
    static Look Seen() {
        Look look;
        auto& p = Popup();
        for (int i = 0; i < 8; ++i) {
            if (p.ChrismasRewardList[size_t(i)]->CanGet->activeSelf()) look.ready.insert(i + 1);
            if (p.ChrismasRewardList[size_t(i)]->Finish->activeSelf()) look.claimed.insert(i + 1);
            if (p.progressCompleted[size_t(i)]->activeSelf()) look.done.insert(i);
            if (p.progressNoCompleted[size_t(i)]->activeSelf()) look.part.insert(i);
        }
        return look;
    }
};

TEST_F(ChristmasEventTest, TheEventIsOpenOnlyForGoodDataThatPutsTodayInsideItsDays) {
    struct Case {
        const char* what;
        std::string data;
        DateTime now;
        bool open;
        std::string dates;
    };
    // The date text does not depend on the event being open: it is expected for a switched-off
    // event, for reversed dates and even for 11/31, a day that does not exist. It is empty only
    // where the data gives no dates in the year-month-day form with dashes.
    const std::vector<Case> cases = {
        {"good data, today inside", kOpenData, kInside, true, "12/01 - 01/03"},
        {"the first instant of the start day", kOpenData, DateTime(2026, 12, 1, 0, 0, 0, 0, platform::DateTimeKind::Local), true, "12/01 - 01/03"},
        {"the end day after its first instant", kOpenData, DateTime(2027, 1, 3, 9, 0, 0, 0, platform::DateTimeKind::Local), false, "12/01 - 01/03"},
        {"switched off", R"({"Start":"2026-12-01","End":"2027-01-03","IsOpen":false})", kInside, false, "12/01 - 01/03"},
        {"no data", "", kInside, false, ""},
        {"not JSON", "{Start: 2026", kInside, false, ""},
        {"a JSON list", "[1,2]", kInside, false, ""},
        {"dates in another form", R"({"Start":"2026/12/01","End":"2027/01/03","IsOpen":true})", kInside, false, ""},
        {"a day the calendar lacks", R"({"Start":"2026-11-31","End":"2027-01-03","IsOpen":true})", kInside, false, "11/31 - 01/03"},
        {"start after end", R"({"Start":"2027-01-03","End":"2026-12-01","IsOpen":true})", kInside, false, "01/03 - 12/01"},
        {"flag of the wrong type", R"({"Start":"2026-12-01","End":"2027-01-03","IsOpen":"yes"})", kInside, false, "12/01 - 01/03"},
    };
    StartOnTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DateTime::SetNowForTesting(c.now);
        fake->SetOnlineParams({{Christmas2024Manager::OnlineKey, c.data}});
        // The start has already read the first data, so the manager is reset once the new data and
        // clock are set; the two questions below must be answered from this case alone.
        Christmas2024Manager::ResetForTesting();
        EXPECT_EQ(Christmas2024Manager::IsOpen(), c.open);
        EXPECT_EQ(Christmas2024Manager::GetTimeStr(), c.dates);
    }
}

TEST_F(ChristmasEventTest, TheTiersFollowTheCappedTotalsOfTheSlopes) {
    StartOnTitle();
    struct Case {
        std::vector<std::pair<int, float>> slopes;
        float total;
        Look look;
    };
    // Each slope counts for at most 3,000,000. Two slopes of 5,000,000 therefore give 6,000,000,
    // and three full slopes with one of 3,250,000 give 12,000,000, which leaves tier 8 locked. The
    // last row adds 250,000 on a fifth slope and reaches it, so four slopes alone can never open
    // the last tier.
    const std::vector<Case> cases = {
        {{}, 0.f, {}},
        {{{0, 99999.f}}, 99999.f, {{}, {}, {}, {0}}},
        {{{0, 400000.f}, {3, 200000.f}}, 600000.f, {{1, 2}, {}, {0, 1}, {0, 1, 2}}},
        {{{1, 5000000.f}, {2, 5000000.f}}, 6000000.f, {{1, 2, 3, 4, 5}, {}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}}},
        {{{0, 3000000.f}, {1, 3000000.f}, {2, 3000000.f}, {4, 3250000.f}}, 12000000.f,
         {{1, 2, 3, 4, 5, 6, 7}, {}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 7}}},
        {{{0, 3e6f}, {1, 3e6f}, {2, 3e6f}, {4, 3e6f}, {5, 250000.f}}, 12250000.f,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {}, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // A case names only the slopes it fills, so the totals of the case before are removed
        // first.
        for (int i = 0; i < Christmas2024Manager::kSlopeCount; ++i) GameState::DeleteKey(Christmas2024Manager::SlopeKey(i));
        for (auto [slope, total] : c.slopes) SetSlope(slope, total);
        // The popup is opened anew for each case and closed at the end, so its tiers and bar are
        // brought up to date from the new totals.
        Popup().Show();
        Frames(30);
        EXPECT_FLOAT_EQ(Popup().TotalScore(), c.total);
        EXPECT_EQ(Seen(), c.look);
        Popup().Hide();
        Frames(30);
    }
}

TEST_F(ChristmasEventTest, AReadyTierGrantsOnceAndALockedOneNothing) {
    StartOnTitle();
    // Four slopes at 3,000,000 and one at 250,000 make 12,250,000, enough for all eight tiers to
    // be ready.
    SetSlope(0, 3e6f);
    SetSlope(1, 3e6f);
    SetSlope(2, 3e6f);
    SetSlope(4, 3e6f);
    SetSlope(5, 250000.f);
    Popup().Show();
    Frames(30);
    const int coins = GameState::CoinCount(), rockets = GameState::GetInt("Booster_PocketRocket");
    Tier(1).Click(engine::Vector3(0.f));
    // The second click comes with no frame between, so the claim must be recorded within the first
    // click; a late record would give 1000 coins instead of 500.
    Tier(1).Click(engine::Vector3(0.f));
    EXPECT_EQ(GameState::CoinCount(), coins + 500);
    Tier(4).Click(engine::Vector3(0.f));
    EXPECT_EQ(GameState::GetInt("Booster_PocketRocket"), rockets + 2);
    // Events sent earlier are dropped, so the count of one below covers just the two clicks on
    // tier 8: the repeated click must not report again.
    fake->events.clear();
    Tier(8).Click(engine::Vector3(0.f));
    Tier(8).Click(engine::Vector3(0.f));
    EXPECT_EQ(GameState::GetInt("Christmas2022Snowmobile"), 1);
    ASSERT_EQ(fake->events.size(), 1u);
    EXPECT_EQ(fake->events[0].name, "xmas_dragon_2022");
    EXPECT_EQ(Seen().claimed, (std::set<int>{1, 4, 8}));
    EXPECT_TRUE(Popup().ChristmasRewardOK->IsShowing());

    // Below a tier nothing happens.
    for (int i = 0; i < Christmas2024Manager::kSlopeCount; ++i) GameState::DeleteKey(Christmas2024Manager::SlopeKey(i));
    // No frame has run since the totals were removed, so tier 2 still looks ready. The click must
    // go by the saved totals, not by the look, and a refused click must leave no claim behind, or
    // the tier would be lost once it is really reached.
    const int before = GameState::CoinCount();
    Tier(2).Click(engine::Vector3(0.f));
    EXPECT_EQ(GameState::CoinCount(), before);
    EXPECT_FALSE(GameState::HasKey(Christmas2024Manager::RewardKey(2)));
}

TEST_F(ChristmasEventTest, ThePopupShowsByItselfOnceADayAndCountsEachDayOnce) {
    StartOnTitle();
    struct Step {
        DateTime now;
        const char* storedDay;  // written over the stored day first, when set
        bool shows;
        int signNum;
    };
    // The steps build on each other, as the stored day and count carry over. Days are told apart
    // by date, not by hours passed: 23:59 is refused, and 00:01 two minutes later shows. An
    // unreadable stored day counts as another day, and the last step has the same month and day a
    // year on, so the year must be compared too.
    const std::vector<Step> steps = {
        {DateTime(2026, 12, 20, 9, 0, 0, 0, platform::DateTimeKind::Local), nullptr, true, 1},
        {DateTime(2026, 12, 20, 23, 59, 0, 0, platform::DateTimeKind::Local), nullptr, false, 1},
        {DateTime(2026, 12, 21, 0, 1, 0, 0, platform::DateTimeKind::Local), nullptr, true, 2},
        {DateTime(2026, 12, 21, 8, 0, 0, 0, platform::DateTimeKind::Local), "garbage", true, 3},
        {DateTime(2027, 12, 21, 8, 0, 0, 0, platform::DateTimeKind::Local), nullptr, true, 4},
    };
    // The title visit of the start has shown it once already: start from a clean sign.
    GameState::DeleteKey("christmasSignNum");
    GameState::DeleteKey("christmasSignData");
    Popup().Hide();
    Frames(30);
    for (const Step& s : steps) {
        DateTime::SetNowForTesting(s.now);
        if (s.storedDay) GameState::SetString("christmasSignData", s.storedDay);
        // AutoShow both decides and records, so it is called exactly once per step; the count
        // rises just when it returns true.
        EXPECT_EQ(Popup().AutoShow(), s.shows);
        EXPECT_EQ(GameState::GetInt("christmasSignNum"), s.signNum);
        Popup().Hide();
        Frames(30);
    }
}

// A tutorial's pages wait while a popup is up, so the event never opens by itself over one: the next
// title opens it.
TEST_F(ChristmasEventTest, TheTitleOpensItByItselfOnlyWhenNoTutorialShowsOrIsDue) {
    StartOnTitle();
    Popup().Hide();
    Frames(30);
    // The start has already used up today's showing. Without removing the stored day, the refusal
    // below could come from that and prove nothing about the tutorial.
    GameState::DeleteKey("christmasSignData");
    platform::PlayerPrefs::SetInt(prefkeys::kIsFirstHome, 1);
    GUITutorials* tutorials = GUITutorials::Instance();
    ASSERT_NE(tutorials, nullptr);
    tutorials->ShowChangeSlope();
    Frames(45);
    ASSERT_TRUE(tutorials->IsShowing());
    // The refusal must not mark the day as shown: the same call has to succeed a few lines later,
    // on the same date, once the tutorial is gone.
    EXPECT_FALSE(ManagerLinks::Get().publisher.christmasAutoShow());
    EXPECT_FALSE(GUIChristmasPopup::Showing());
    tutorials->Hide();
    Frames(45);
    ASSERT_FALSE(tutorials->IsShowing());
    EXPECT_TRUE(ManagerLinks::Get().publisher.christmasAutoShow());
    EXPECT_TRUE(GUIChristmasPopup::Showing());
}

TEST_F(ChristmasEventTest, TheExchangeCodeTakesOnlyItsThreeFormsAndLeavesTierFour) {
    StartOnTitle();
    Popup().Show();
    Frames(30);
    auto& code = *Popup().ChristmasExchangecodePopup.Get();
    struct Case {
        std::string typed;
        bool accepted;
    };
    // The comparison is exact but for three spellings: capitalised words, all small and all
    // capitals. A trailing space is not trimmed, and a mix of the forms is refused.
    const std::vector<Case> cases = {{"MINT&CEDAR-1987 ", false}, {"mint&Cedar-1987", false}, {"", false},
                                     {"Mint&Cedar-1987", true},   {"mint&cedar-1987", true},  {"MINT&CEDAR-1987", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts without the scarf, so the key found afterwards can come only from this
        // entry.
        GameState::DeleteKey("Christmas2022ScarfBrakka");
        code.Show();
        Frames(30);
        // This opens the on-screen keyboard, so Current() is used only after it. The two frames
        // after SetText let the popup take over the text before the unlock is pressed.
        code.OnClickInputCode();
        engine::TouchScreenKeyboard::Current()->SetText(c.typed);
        Frames(2);
        code.OnClickUnlock();
        Frames(30);
        EXPECT_EQ(GameState::HasKey("Christmas2022ScarfBrakka"), c.accepted);
        // A refused code leaves the popup open for another try, an accepted one closes it. Neither
        // may touch the claim of tier 4, which is kept under its own key.
        EXPECT_EQ(code.IsShowing(), !c.accepted);
        EXPECT_FALSE(GameState::HasKey(Christmas2024Manager::RewardKey(4)));
    }
}

TEST_F(ChristmasEventTest, ARunAddsItsScoreToItsSlopeOnlyWhileTheEventIsOpen) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        StartOnTitle(open ? kOpenData : "");
        SkiGameManager* gm = SkiGameManager::Instance();
        // The saved profile may still hold the total from the first pass, so the difference is
        // checked rather than the total itself.
        const float before = GameState::GetFloat(Christmas2024Manager::SlopeKey(0));
        gm->StartSkiing();
        ASSERT_TRUE(StepUntil([gm] { return gm->state() == State::Playing; }));
        Frames(45);
        gm->AddScore(2500.f, 1, "");
        gm->toFinish();
        ASSERT_TRUE(StepUntil([gm] { return gm->state() == State::Finished; }));
        // Read once the run is in the Finished state, when the score no longer grows and has been
        // added to the slope. The 2500 points given above make sure there is something to add.
        const float score = gm->CurrentScore();
        ASSERT_GT(score, 0.f);
        EXPECT_FLOAT_EQ(GameState::GetFloat(Christmas2024Manager::SlopeKey(0)) - before, open ? score : 0.f);
        // The second pass needs a game started from nothing with the other data, so the world is
        // torn down; `gm` is dead from here and is fetched again at the top.
        engine::World::Shutdown();
        Forget();
    }
}

TEST_F(ChristmasEventTest, TheMenuButtonIsThereOnlyWhileTheEventIsOpenAndEscapeClosesThePopup) {
    StartOnTitle("");
    EXPECT_EQ(engine::GameObject::Find("/GUI/ChristmasButtonPanel/ChristmasButton"), nullptr);
    engine::World::Shutdown();
    Forget();
    StartOnTitle();
    auto* button = engine::GameObject::Find("/GUI/ChristmasButtonPanel/ChristmasButton");
    ASSERT_TRUE(button->activeInHierarchy());
    // With the event open the start can show the popup by itself, so it is closed first; only then
    // does its showing again prove that the button opened it.
    Popup().Hide();
    Frames(45);
    button->GetComponent<GUI2022ChristmasButton>()->Click(engine::Vector3(0.f));
    Frames(30);
    EXPECT_TRUE(GUIChristmasPopup::Showing());
    PressBack();
    Frames(60);
    EXPECT_FALSE(GUIChristmasPopup::Showing());
    EXPECT_FALSE(SkiGameManager::Instance()->panduanPingbi());
}

// The popup holds the touches while it shows: the menu under it waits, its own buttons answer, and
// both ways out (the back key, its close button) give the menu back and take the backdrop away.
TEST_F(ChristmasEventTest, WhileThePopupShowsOnlyItsOwnButtonsTakeTouchesOverItsBackdrop) {
    StartOnTitle();
    Popup().Hide();
    Frames(45);
    auto* menuButton = engine::GameObject::Find("/GUI/ChristmasButtonPanel/ChristmasButton");
    ASSERT_NE(menuButton, nullptr);
    auto* button = menuButton->GetComponent<GUI2022ChristmasButton>();
    engine::Renderer* backdrop = Gm().Christmas2022Background.Get();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->enabled());
    // The loop expects the popup open at its top. This touch opens it for the first pass, and the
    // last Lift of each pass opens it for the next.
    Touch(*menuButton, true);
    for (const char* way : {"back key", "close button"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(GUIChristmasPopup::Showing());
        EXPECT_TRUE(Gm().ChristmasEnabled());
        EXPECT_TRUE(backdrop->enabled());
        // The finger is held so that Pressed() can be read, and lifted before the way out is
        // tried, so that no old touch mixes with it.
        Touch(*menuButton, false);
        EXPECT_FALSE(button->Pressed()) << "the menu under the popup took the touch";
        Lift(*menuButton);
        if (std::string(way) == "back key")
            PressBack();
        else
            Touch(Popup().CloseButton->gameObject(), true);
        Frames(45);
        EXPECT_FALSE(GUIChristmasPopup::Showing());
        EXPECT_FALSE(Gm().ChristmasEnabled());
        EXPECT_FALSE(backdrop->enabled());
        Touch(*menuButton, false);
        EXPECT_TRUE(button->Pressed()) << "the menu stays deaf after the popup closed";
        Lift(*menuButton);  // and opens the popup again
    }
}

// The menu button is in the title's menu list exactly while the event is open, listed once however
// often the list is brought up to date, at the gift buttons' height.
TEST_F(ChristmasEventTest, TheMenuListHoldsTheEventButtonExactlyWhileTheEventIsOpen) {
    StartOnTitle();
    ChannelHooks& hooks = *ChannelHooks::Instance();
    TransitionPanel* panel = hooks.btn_christmas2024.Get();
    ASSERT_NE(panel, nullptr);
    // Counts the entries that point to the event's panel, so a double entry shows up as 2 rather
    // than passing as present.
    auto listed = [&] {
        const auto& menu = Gm().m_mainMenuButton;
        return std::count_if(menu.begin(), menu.end(), [panel](const auto& ref) { return ref.Get() == panel; });
    };
    struct Case {
        std::string data;
        bool listedBefore;
        long listedAfter;
    };
    // Open and closed, each starting with the button in the list and out of it: the refresh must
    // add, keep, remove or leave alone.
    const std::vector<Case> cases = {{kOpenData, false, 1}, {kOpenData, true, 1}, {"", true, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data + (c.listedBefore ? " listed" : " unlisted"));
        fake->SetOnlineParams({{Christmas2024Manager::OnlineKey, c.data}});
        Christmas2024Manager::ResetForTesting();
        auto& menu = Gm().m_mainMenuButton;
        // The starting list is made by hand, since the start of the game or the case before may
        // have left the panel in it.
        std::erase_if(menu, [panel](const auto& ref) { return ref.Get() == panel; });
        if (c.listedBefore) menu.emplace_back(panel);
        hooks.RefreshChristmas2024Btn();
        // The second call must change nothing; a refresh that added without looking would make the
        // count 2.
        hooks.RefreshChristmas2024Btn();
        EXPECT_EQ(listed(), c.listedAfter);
        EXPECT_EQ(panel->gameObject().activeSelf(), c.listedAfter == 1);
        // The height is checked in all four cases, so the panel is placed even when the event is
        // closed: 0.02 below defaultGiftY.
        EXPECT_FLOAT_EQ(panel->OnScreenPosition().y, hooks.defaultGiftY - 0.02f);
    }
}

}  // namespace
