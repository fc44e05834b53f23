// The redeem-code panel in the real game: what the player types is cleaned of what the font cannot
// draw, shown through the word filter and sent as typed; the desktop's redeem service answers from
// its file (each code once); a scripted service gives the answers the desktop one never does. The
// code itself never reaches the log.
#include "AppFixture.h"

#include "core/SkiGameManager.h"
#include "persistence/GameState.h"
#include "platform/FakePublisherSdk.h"
#include "platform/File.h"
#include "platform/LogCapture.h"
#include "publisher/GUIRedeemCode.h"

#include "engine/input/TouchScreenKeyboard.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;
using Result = platform::PublisherSdk::RedeemResult;

// Plays the redeem-code panel inside a running headless game and checks three things: the tip
// shown, the stock gained and the text sent to the publisher's service. StartOnTitle boots to the
// title and opens the panel by its own button; Redeem then types a code and presses the redeem
// button. Results are read back from the panel, from GameState and from the fake service. The
// service is installed for the whole process, so it goes in before the game starts and is taken
// out in TearDown.
class RedeemCodeTest : public apptest::GameTest {
protected:
    // StartOnTitle installs nothing when it gets no fake, so a fake left over from an earlier test
    // would answer the desktop tests too. Clearing it here keeps the tests independent of their
    // order.
    void TearDown() override {
        GameTest::TearDown();
        platform::PublisherSdk::Install(nullptr);
    }
    // Dereferences the instance unchecked, so call it only once StartOnTitle has opened the panel.
    static GUIRedeemCode& Panel() { return *GUIRedeemCode::Instance(); }
    static int Coins() { return GameState::CoinCount(); }
    static int Rockets() { return GameState::GetInt("Booster_PocketRocket"); }
    static int Blues() { return GameState::GetInt("Booster_SuperBlueBoost"); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.f / 45.f);
    }
    // A scripted service must be there before the publisher bridge starts, which listens to it.
    void StartOnTitle(std::shared_ptr<platform::FakePublisherSdk> fake = nullptr) {
        ReadTheTutorial();
        if (fake) platform::PublisherSdk::Install(fake);
        app::Options options = GameOptions();
        options.scene.reset();  // through the start scene, which brings the publisher bridge
        std::string error;
        ASSERT_TRUE(app::StartGame(options, error)) << error;
        ASSERT_TRUE(PassTheStartScreen());
        // The start scene runs first on this path, so the manager may not exist yet; the condition
        // tests the instance before it reads the state.
        ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance() && SkiGameManager::Instance()->state() == State::Title; },
                              45 * 60));
        Frames(45);
        auto* open = engine::GameObject::Find("/GUI/RedeemButtonPanel/RedeemButton");
        ASSERT_TRUE(open && open->activeInHierarchy());
        // The click goes straight to the component, so the active check above is what shows that a
        // player could reach the button.
        open->GetComponent<GUIduihuanButton>()->Click(engine::Vector3(0.f));
        Frames(45);
        ASSERT_TRUE(GUIRedeemCode::Showing());
    }
    // Types the code as the player would and presses the redeem button; the answer comes next frames.
    static void Redeem(const std::optional<std::string>& code) {
        // No value and an empty string are different cases: without a value the field is never
        // touched, while an empty string opens the keyboard and confirms an empty text.
        if (code) {
            engine::GameObject::Find("/GUI/RedeemCodePanel/Field")->GetComponent<GUIRedeemCodeInput>()->Click(engine::Vector3(0.f));
            engine::TouchScreenKeyboard::Current()->SetText(*code);
            // One step after the text and one after Return let the field take in each keyboard
            // change before the redeem button is pressed.
            Frames(1);
            engine::TouchScreenKeyboard::FeedKey(engine::KeyCode::Return);
            Frames(1);
        }
        engine::GameObject::Find("/GUI/RedeemCodePanel/RedeemButton")->GetComponent<GUIRedeemCodeButton>()->Click(engine::Vector3(0.f));
        Frames(3);
    }
};

TEST_F(RedeemCodeTest, TheDesktopServiceRedeemsEachOfItsCodesOnce) {
    StartOnTitle();
    // Capturing starts once the panel is open, so only lines logged while redeeming are searched.
    platform_test::LogCapture log;
    struct Case {
        std::optional<std::string> code;
        std::string tip;
        int coins, rockets, blues;  // what the player has afterwards, from 0 each
    };
    // Gains are measured from here, so what a new profile starts with does not matter.
    const int coins0 = Coins(), rockets0 = Rockets(), blues0 = Blues();
    // The order matters, because the counts are running totals: the first success brings 500
    // coins, the three refusals leave them at 500, and ROCKET-PACK adds 2 rockets and 1 boost on
    // top.
    const std::vector<Case> cases = {
        {std::nullopt, GUIRedeemCode::kTipNoCode, 0, 0, 0},
        {"SNOWDAY-500", GUIRedeemCode::kTipSuccess, 500, 0, 0},
        {"SNOWDAY-500", "兑换码已被使用", 500, 0, 0},
        {"snowday-500", "兑换码无效", 500, 0, 0},
        {"", "兑换码无效", 500, 0, 0},
        {"ROCKET-PACK", GUIRedeemCode::kTipSuccess, 500, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.value_or("(nothing typed)"));
        Redeem(c.code);
        EXPECT_EQ(Panel().Tip(), c.tip);
        EXPECT_EQ(Coins() - coins0, c.coins);
        EXPECT_EQ(Rockets() - rockets0, c.rockets);
        EXPECT_EQ(Blues() - blues0, c.blues);
    }
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.text.find("SNOWDAY"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("ROCKET-PACK"), std::string::npos) << line.text;
    }
}

TEST_F(RedeemCodeTest, TheServiceAnswersAreGrantedOnlyWhenTheyAreNamesAndWholeCounts) {
    auto fake = std::make_shared<platform::FakePublisherSdk>();
    StartOnTitle(fake);
    struct Case {
        const char* what;
        bool network;
        Result answer;
        std::string tip;
        int coins, rockets;
        // False only for the case without a network, where the panel has to answer by itself.
        bool asked = true;
    };
    // Builds a success: code 1 grants, while the refusals below use 0 and 3.
    auto ok = [](std::map<std::string, std::string> rewards) {
        Result r;
        r.resultCode = 1;
        r.rewards = std::move(rewards);
        return r;
    };
    Result refused;
    refused.resultCode = 0;
    refused.errorMessage = "兑换码已过期";
    Result refusedSilently;
    refusedSilently.resultCode = 3;
    Result longRefusal;
    longRefusal.resultCode = 0;
    // The expected tip is nothing but x's up to the limit, so the newline at the end must be gone
    // after the cut.
    longRefusal.errorMessage = std::string(200, 'x') + "\n";
    // Each reward is judged on its own: an unknown name beside 10 coins still grants the 10, and
    // 1.5 is refused, not rounded to 1.
    const std::vector<Case> cases = {
        {"coins and rockets", true, ok({{"Item_Coin", "500"}, {"Item_PocketRocket", "2"}}), GUIRedeemCode::kTipSuccess, 500, 2},
        {"a count that is not whole", true, ok({{"Item_Coin", "1.5"}}), GUIRedeemCode::kTipPartly, 0, 0},
        {"a negative count", true, ok({{"Item_Coin", "-500"}}), GUIRedeemCode::kTipPartly, 0, 0},
        {"a name the game does not know", true, ok({{"Product_Nothing", "1"}, {"Item_Coin", "10"}}),
         GUIRedeemCode::kTipPartly, 10, 0},
        {"success without rewards", true, ok({}), GUIRedeemCode::kTipPartly, 0, 0},
        {"refused with a reason", true, refused, "兑换码已过期", 0, 0},
        {"refused without one", true, refusedSilently, GUIRedeemCode::kTipFailed, 0, 0},
        {"an over-long reason is cut", true, longRefusal, std::string(GUIRedeemCode::kMaxTipUnits, 'x'), 0, 0},
        {"no network", false, ok({{"Item_Coin", "500"}}), GUIRedeemCode::kTipNoNetwork, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake->network = c.network;
        fake->redeemResult = c.answer;
        // Cleared for each case, so the count below is 0 or 1 for this press alone.
        fake->calls.clear();
        const int coins0 = Coins(), rockets0 = Rockets();
        Redeem("CODE-1234");
        EXPECT_EQ(Panel().Tip(), c.tip);
        EXPECT_EQ(Coins() - coins0, c.coins);
        EXPECT_EQ(Rockets() - rockets0, c.rockets);
        EXPECT_EQ(fake->Count("VerifyRedeem"), c.asked ? 1 : 0);
    }
}

TEST_F(RedeemCodeTest, ACodeIsShownFilteredButSentAsTypedWithoutWhatTheFontCannotDraw) {
    auto fake = std::make_shared<platform::FakePublisherSdk>();
    StartOnTitle(fake);
    // Each code is refused here, so the cases differ only in their text and no stock changes.
    fake->redeemResult.resultCode = 0;
    fake->redeemResult.errorMessage = "兑换码无效";
    struct Case {
        std::string typed, shown, sent;
    };
    // The emoji's literal is split before the C because C is a hex digit and would otherwise be
    // read as part of the last escape.
    const std::vector<Case> cases = {
        {"ABC-123", "ABC-123", "ABC-123"},
        {"SHITAKE-7", "****AKE-7", "SHITAKE-7"},  // a valid code that holds a listed word still redeems
        {"shit-2026", "****-2026", "shit-2026"},
        {"AB\xF0\x9F\x98\x80" "C", "ABC", "ABC"},  // an emoji the font lacks goes from the field and the keyboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Redeem(c.typed);
        EXPECT_EQ(Panel().InputCode().value_or("(none)"), c.shown);
        EXPECT_EQ(fake->lastRedeemCode, c.sent);
    }
}

TEST_F(RedeemCodeTest, EscapeClosesThePanelAndTheMenuAnswersAgain) {
    StartOnTitle();
    PressBack();
    Frames(60);
    EXPECT_FALSE(GUIRedeemCode::Showing());
    // The quit prompt's test expects this same query to be true while its prompt is up, so false
    // here means the title is no longer held.
    EXPECT_FALSE(SkiGameManager::Instance()->panduanPingbi());
}

}  // namespace
