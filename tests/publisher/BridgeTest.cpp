// The publisher bridge against a scripted SDK: the login road with each of its answers, rewarded
// videos and their events, the readiness cache, the anti-addiction service ending play, redeem
// results, and analytics events from the game manager.
#include "core/SkiGameManagerFixture.h"

#include "persistence/Profile.h"
#include "platform/FakePublisherSdk.h"
#include "platform/File.h"
#include "publisher/KarvexSDKManager.h"

#include "engine/Application.h"

using namespace gmtest;
using Sdk = platform::PublisherSdk;

namespace {

// Each test scripts the SDK by setting fields on the fake, runs frames, then reads what the fake
// recorded: alerts, submitted users, events and call counts. The bridge's instance, the world's
// data path and the quit flag are all global, so SetUp and TearDown have to put them back around
// every test.
class BridgeTest : public GameManagerTest {
protected:
    // Shared with the SDK registry, so fields changed after Install() still take effect. A test
    // that makes a new fake must install it again, as TheLoginRoad does.
    std::shared_ptr<platform::FakePublisherSdk> fake = std::make_shared<platform::FakePublisherSdk>();
    // Not owned here: the component lives on a game object in the world, and this pointer goes
    // stale when that object is destroyed.
    KarvexSDKManager* bridge = nullptr;
    std::string savedDataPath;

    void SetUp() override {
        GameManagerTest::SetUp();
        // Instance() and IsForceExit are static and outlive a test's objects, so the reset is done
        // both before and after each test.
        KarvexSDKManager::ResetForTesting();
        Sdk::Install(fake);
        // Two small scenes, so that the road's scene loads can be seen.
        const std::string data = platform::File::Combine(root.path(), "data");
        ASSERT_TRUE(platform::File::CreateDirectory(platform::File::Combine(data, "scenes")));
        // The order of this list gives the scene numbers: "start" is 0 and "launcher" is 1, the
        // scene a completed login loads.
        platform::File::WriteAllText(platform::File::Combine(data, "scenes/index.json"), R"(["start", "launcher"])");
        platform::File::WriteAllText(platform::File::Combine(data, "scenes/start.json"), R"({"objects": []})");
        platform::File::WriteAllText(platform::File::Combine(data, "scenes/launcher.json"), R"({"objects": []})");
        savedDataPath = engine::World::Get().DataPath();
        engine::World::Get().SetDataPath(data);
    }
    void TearDown() override {
        engine::World::Get().SetDataPath(savedDataPath);
        GameManagerTest::TearDown();
        KarvexSDKManager::ResetForTesting();
        // A quit request left set would be seen by the next test that reads QuitRequested().
        engine::Application::ResetQuit();
    }
    // The object is already active when the component is added, so the bridge has started on
    // return and Login() can be called without a frame in between.
    KarvexSDKManager* MakeBridge() {
        bridge = engine::GameObject::Create("KarvexSDKManager")->AddComponent<KarvexSDKManager>();
        return bridge;
    }
    // Frames until the SDK has nothing more to say.
    void Settle() {
        // Ten frames is a fixed bound, not a wait for a condition: an answer that needs more
        // frames than that would be missed.
        for (int i = 0; i < 10; ++i) Frame();
    }
    // An empty string stands for "no alert", which lets a null expected text be compared with "".
    // An alert whose own text was empty would look the same.
    std::string LastAlert() const { return fake->alerts.empty() ? std::string() : fake->alerts.back().message; }
};

// Each row runs Login() from the start scene and checks the last alert, the number of users
// submitted, the active scene, and whether confirming the alert quits. A row with one submitted
// user but no launcher was stopped by something other than the login answer.
TEST_F(BridgeTest, TheLoginRoad) {
    using E = Sdk::AccountEvent;
    struct Case {
        const char* name;
        bool network;
        std::string channel;
        E event;
        std::optional<Sdk::User> user;
        // The first is the anti-addiction service's verdict, the second the reply to going online.
        // Either one being false keeps the launcher from loading, but only the first brings an
        // alert.
        bool resume, online;
        // expected
        const char* alert;     // nullptr: none
        int submitted;         // users submitted to the SDK
        bool launcher;         // scene 1 is loaded
        bool quitOnConfirm;    // confirming the alert leaves the game
    };
    const Sdk::User sdkUser{"p-7", "", "u-7", "", "", "", "", ""};
    // The two rows without network differ only by channel: with an empty channel the user is still
    // submitted once, with the named one not at all. Confirming their alert quits, whereas after a
    // failed login it leaves the game running.
    const Case cases[] = {
        {"success", true, "", E::LoginSuccess, sdkUser, true, true, nullptr, 1, true, false},
        {"online refused", true, "", E::LoginSuccess, sdkUser, true, false, nullptr, 1, false, false},
        {"failure", true, "", E::LoginFailed, std::nullopt, true, true, "登录失败，请重新登录", 0, false, false},
        {"cancelled", true, "", E::LoginCancel, std::nullopt, true, true, "登录失败，请重新登录", 0, false, false},
        {"network failed", true, "", E::NetworkFailed, std::nullopt, true, true, "登录失败，请重新登录", 0, false, false},
        {"success without a user", true, "", E::LoginSuccess, std::nullopt, true, true, "用户数据异常，请重新登录", 0, false, false},
        {"a minor out of hours", true, "", E::LoginSuccess, sdkUser, false, true, KarvexSDKManager::ForceExitDefaultMsg, 1,
         false, true},
        {"no network", false, "", E::LoginSuccess, sdkUser, true, true, "没有网络连接，请打开网络后重新启动游戏。", 1, false, true},
        {"no network on a channel that must be online", false, "OPPO", E::LoginSuccess, sdkUser, true, true,
         "没有网络连接，请打开网络后重新启动游戏。", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KarvexSDKManager::ResetForTesting();
        fake = std::make_shared<platform::FakePublisherSdk>();
        fake->network = c.network;
        fake->channel = c.channel;
        fake->loginEvent = c.event;
        fake->loginUser = c.user;
        fake->certificationResume = c.resume;
        fake->onlineAnswer = c.online;
        // Must come before MakeBridge(), because making the bridge already calls Init and
        // InitAntiAddiction on the installed SDK.
        Sdk::Install(fake);
        // An earlier row may have ended in the launcher, and the rows that expect "start" would
        // then fail.
        engine::World::Get().LoadSceneNow("start");
        MakeBridge()->Login();
        Settle();
        EXPECT_EQ(LastAlert(), c.alert ? c.alert : "");
        EXPECT_EQ(int(fake->submittedUsers.size()), c.submitted);
        EXPECT_EQ(engine::World::Get().ActiveSceneName(), c.launcher ? "launcher" : "start");
        if (c.alert) {
            fake->ConfirmAlert();
            Settle();
            EXPECT_EQ(engine::Application::QuitRequested(), c.quitOnConfirm);
            // Without this, the quit confirmed in the row of the minor would still be set in the
            // next row and hide a missing one there.
            engine::Application::ResetQuit();
        }
        // Reached through Instance() and not the saved pointer, so a bridge that is already gone
        // is not touched. It is destroyed at once because a bridge made while another exists
        // removes itself.
        if (bridge && KarvexSDKManager::Instance()) engine::DestroyImmediate(&KarvexSDKManager::Instance()->gameObject());
    }
}

// Before submitting, the bridge overwrites most of what the SDK answered. In the first row "nick",
// "role", "party" and "srv" are all replaced although they were given; only "p-1" and "u-1"
// survive.
TEST_F(BridgeTest, TheUserSubmittedAfterLogin) {
    fake->deviceId = "dev-9";
    struct Case {
        const char* name;
        Sdk::User answer;
        std::string channel;
        Sdk::User expected;
    };
    // The channel in the second row changes just the sixth field, to "1". In the last row "p\n1"
    // fails for its control character and the 200 letters for their length, so both ids fall back
    // to "dev-9".
    const Case cases[] = {
        {"ids the SDK gave are kept", {"p-1", "nick", "u-1", "role", "party", "srv", "", ""}, "",
         {"p-1", "dev-9", "u-1", "dev-9", "dev-9", "karvex", "dev-9", "karvex"}},
        {"empty ids come from the device", {}, "TXYYB", {"dev-9", "dev-9", "dev-9", "dev-9", "dev-9", "1", "dev-9", "karvex"}},
        {"the partner's own id and token are kept", {"p", "", "u", "", "", "", "partner-3", "tok-3"}, "",
         {"p", "dev-9", "u", "dev-9", "dev-9", "karvex", "partner-3", "tok-3"}},
        {"ids with control characters are not used", {"p\n1", "", std::string(200, 'u'), "", "", "", "", ""}, "",
         {"dev-9", "dev-9", "dev-9", "dev-9", "dev-9", "karvex", "dev-9", "karvex"}},
    };
    // One bridge serves all rows: each Login() reads the fake's channel and user afresh.
    MakeBridge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->submittedUsers.clear();
        fake->channel = c.channel;
        fake->loginUser = c.answer;
        bridge->Login();
        Frame();
        ASSERT_EQ(fake->submittedUsers.size(), 1u);
        EXPECT_EQ(fake->submittedUsers[0], c.expected);
        // Certification gets the id after replacement: in the second row that is "dev-9", not the
        // empty id the SDK gave.
        EXPECT_EQ(fake->lastCertifiedUser, c.expected.userId);
    }
}

// No frame is run, so the second component must give way while it is being added. The counts
// staying at 1 show that it does so before starting the SDK again.
TEST_F(BridgeTest, ASecondBridgeRemovesItself) {
    MakeBridge();
    auto* first = KarvexSDKManager::Instance();
    engine::GameObject::Create("again")->AddComponent<KarvexSDKManager>();
    EXPECT_EQ(KarvexSDKManager::Instance(), first);
    EXPECT_EQ(fake->Count("Init"), 1);
    EXPECT_EQ(fake->Count("InitAntiAddiction"), 1);
}

// Finish answers true; Close and the two failures answer false; the first of these uses up the
// callback. Click, ShowSuccess and Loaded leave it waiting. So {ShowSuccess, Close, Finish} is
// heard as one false, and the late Finish reaches nobody.
TEST_F(BridgeTest, RewardedVideos) {
    using A = Sdk::AdEvent;
    struct Case {
        const char* name;
        std::vector<A> events;
        std::vector<bool> heard;  // what the callback receives, in order
    };
    const Case cases[] = {
        {"watched to the end", {A::ShowSuccess, A::Finish}, {true}},
        {"click, shown, finished", {A::Click, A::ShowSuccess, A::Finish}, {true}},
        {"closed early", {A::ShowSuccess, A::Close, A::Finish}, {false}},
        {"failed to show", {A::ShowFailure}, {false}},
        {"failed to load", {A::LoadFailure}, {false}},
        {"the next advert loading does not end the video", {A::ShowSuccess, A::Loaded, A::Finish}, {true}},
        {"no answer yet", {}, {}},
    };
    MakeBridge();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->videoEvents = c.events;
        // The callback writes to this local by reference, so no request may stay pending past the
        // end of the iteration. The row without events would otherwise leave one.
        std::vector<bool> heard;
        KarvexSDKManager::ShowVideoAd([&](bool watched) { heard.push_back(watched); });
        Settle();
        EXPECT_EQ(heard, c.heard);
        KarvexSDKManager::ShowVideoAd(nullptr);  // leaves nothing pending for the next case
        fake->SendAdvertEvent(Sdk::AdKind::RewardedVideo, A::Close);
        Frame();
    }
    // A newer request replaces the pending one: only the second caller hears.
    fake->videoEvents = {};
    int first = 0, second = 0;
    KarvexSDKManager::ShowVideoAd([&](bool) { ++first; });
    KarvexSDKManager::ShowVideoAd([&](bool) { ++second; });
    fake->SendAdvertEvent(Sdk::AdKind::RewardedVideo, A::Finish);
    // The repeated Finish checks that a callback is dropped once it has answered: second stays at
    // 1.
    fake->SendAdvertEvent(Sdk::AdKind::RewardedVideo, A::Finish);
    Settle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(BridgeTest, TheReadinessCacheCountsRealTime) {
    MakeBridge();
    fake->videoReady = false;
    EXPECT_FALSE(KarvexSDKManager::VideoIsReady());
    fake->videoReady = true;
    // Still inside the two seconds, so the old "not ready" is returned although the fake has
    // changed, and the SDK is not asked again.
    Run(1.9f);
    EXPECT_FALSE(KarvexSDKManager::VideoIsReady());  // the first answer holds for two seconds
    EXPECT_EQ(fake->videoReadyQueries, 1);
    // A popup that stops the game (time scale 0) still sees the video arrive.
    engine::Time::SetTimeScale(0.f);
    // 1.9 + 0.3 = 2.2 seconds of real time, past the limit, so the SDK is asked a second time.
    // Scaled time would have stood still at 1.9.
    Run(0.3f);
    EXPECT_TRUE(KarvexSDKManager::VideoIsReady());
    EXPECT_EQ(fake->videoReadyQueries, 2);
    engine::Time::SetTimeScale(1.f);
}

TEST_F(BridgeTest, TheAntiAddictionServiceEndsPlayAfterTheRun) {
    MakeBridge();
    MakeManager();
    StartPlaying();
    // Gives the run something to save; otherwise the IsModified() check at the end would prove
    // little.
    GameState::IncrementCoinCount(25);
    // The notice arrives in mid-run and is held, not dropped: it waits through Playing and Revive
    // and is shown once the leaderboard state is reached.
    fake->SendTimeLimitNotice(Sdk::TimeLimitAction::EndGame, "time is up");
    Run(1.f);
    EXPECT_TRUE(fake->alerts.empty()) << "a run under way is not cut short";
    gm->SetState(State::Revive);
    Run(1.f);
    EXPECT_TRUE(fake->alerts.empty()) << "nor is a revive on offer";
    gm->SetState(State::ShowingLeaderboard);
    engine::Time::SetTimeScale(1.f);  // as the revive's close button leaves it
    Run(0.4f);
    ASSERT_EQ(fake->alerts.size(), 1u);
    EXPECT_EQ(fake->alerts[0].message, "time is up");
    EXPECT_TRUE(KarvexSDKManager::IsForceExit);
    fake->ConfirmAlert();
    EXPECT_EQ(fake->Count("ShowExitFlow"), 1);
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified()) << "what the run earned was saved first";
}

TEST_F(BridgeTest, AForcedExitComesBackWithTheGame) {
    MakeBridge();
    fake->SendTimeLimitNotice(Sdk::TimeLimitAction::EndGame, "time is up");
    Frame();
    ASSERT_EQ(fake->alerts.size(), 1u);
    // Left through the home key: the alert shows again a second after the game is back.
    engine::World::Get().ApplicationPause(true);
    engine::World::Get().ApplicationPause(false);
    // Just short of the one-second delay; the next 0.2 brings the total to 1.1 and the second
    // alert.
    Run(0.9f);
    EXPECT_EQ(fake->alerts.size(), 1u);
    Run(0.2f);
    EXPECT_EQ(fake->alerts.size(), 2u);
    // Leaving again within that second cancels it.
    engine::World::Get().ApplicationPause(false);
    Run(0.5f);
    engine::World::Get().ApplicationPause(true);
    // By now 1.5 seconds have passed since the game came back, more than the delay, so a count
    // still at two shows that the pause cancelled the alert.
    Run(1.f);
    EXPECT_EQ(fake->alerts.size(), 2u);
}

TEST_F(BridgeTest, NoticesOutsideARunAndTheirTexts) {
    MakeBridge();
    fake->SendTimeLimitNotice(Sdk::TimeLimitAction::EndGame, "");
    // No game manager was made in this test, so there is no run to hold the notice back and one
    // frame is enough.
    Frame();
    ASSERT_EQ(fake->alerts.size(), 1u);
    EXPECT_EQ(fake->alerts[0].message, KarvexSDKManager::ForceExitDefaultMsg) << "an empty text keeps the law's text";
    fake->SendTimeLimitNotice(Sdk::TimeLimitAction::ResumeGame, "20 minutes left");
    Frame();
    ASSERT_EQ(fake->alerts.size(), 2u);
    EXPECT_EQ(fake->alerts[1].message, "20 minutes left");
    // The first alert was never confirmed, so the single ShowExitFlow comes from this confirm.
    fake->ConfirmAlert(1);
    EXPECT_EQ(fake->Count("ShowExitFlow"), 1);
}

TEST_F(BridgeTest, RedeemResultsAreChecked) {
    MakeBridge();
    fake->redeemResult.resultCode = 1;
    // A negative amount, an amount that is no number and an empty name are each dropped, so one of
    // the four entries is left.
    fake->redeemResult.rewards = {{"Item_Coin", "500"}, {"Item_PocketRocket", "-2"}, {"Slope_02", "lots"}, {"", "1"}};
    std::optional<Sdk::RedeemResult> heard;
    int calls = 0;
    bridge->VerifyActivationCode("CODE-1", [&](const Sdk::RedeemResult& r) {
        heard = r;
        ++calls;
    });
    fake->VerifyRedeem("again");  // a second answer finds no caller
    Settle();
    ASSERT_TRUE(heard);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fake->lastRedeemCode, "again");
    EXPECT_EQ(heard->rewards, (std::map<std::string, std::string>{{"Item_Coin", "500"}}));
}

TEST_F(BridgeTest, ExitLinksAndChannel) {
    MakeBridge();
    struct Case {
        const char* name;
        Sdk::Pairs exit;
        bool quits;
    };
    // Only the value "1" under "code" quits; an answer without that key counts as staying.
    for (const Case& c : {Case{"code 1 leaves", {{"code", "1"}}, true}, Case{"code 0 stays", {{"code", "0"}}, false},
                          Case{"no code stays", {}, false}}) {
        SCOPED_TRACE(c.name);
        fake->exitResult = c.exit;
        KarvexSDKManager::ShowExitGame();
        Frame();
        EXPECT_EQ(engine::Application::QuitRequested(), c.quits);
        engine::Application::ResetQuit();
    }
    // A link that is not a web link comes back as an empty string, so callers must expect "".
    fake->termsLink = "javascript:alert(1)";
    EXPECT_EQ(bridge->GetTermsLink(), "");
    EXPECT_EQ(bridge->GetPolicyLink(), "https://example.invalid/policy");
    bridge->OpenWebPage("file:///etc/passwd");
    EXPECT_EQ(fake->Count("OpenWebPage"), 0);
    fake->channel = "CMCC";
    EXPECT_TRUE(KarvexSDKManager::isShowMoreGame());
    // A name with a space or punctuation in it is treated as no channel at all, not trimmed to its
    // valid part.
    fake->channel = "CM CC;rm";
    EXPECT_EQ(KarvexSDKManager::getChannelName(), "");
}

TEST_F(BridgeTest, EveryAnalyticsEventReachesTheSdk) {
    MakeBridge();
    MakeManager();
    StartPlaying();
    // Making the bridge filled in this link of the game manager. The number 1 arrives as the pair
    // {"1", "1"}; the line below reaches the same list by the static call. The exact count of two
    // also means that starting the run sent no event.
    ManagerLinks::Get().publisher.sendEvent("GAME_BEGIN", 1);
    KarvexSDKManager::EventWithJson("GAME_END", "1");
    ASSERT_EQ(fake->events.size(), 2u);
    EXPECT_EQ(fake->events[0].name, "GAME_BEGIN");
    EXPECT_EQ(fake->events[0].pairs, (Sdk::Pairs{{"1", "1"}}));
    EXPECT_EQ(fake->events[1].name, "GAME_END");
}

}  // namespace
