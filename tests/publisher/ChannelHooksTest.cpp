// The channel hooks against a scripted SDK and a stand-in Android host: the more-games table, the
// host's callbacks (checked before they grant), the pushes and their way back, the companion calls,
// the day's first landing and the queue of daily windows.
#include "OfferFixture.h"

#include "publisher/ChannelHooks.h"
#include "publisher/GuiNewYearBtn.h"
#include "publisher/wdjAdManager.h"
#include "publisher/wdjuploadbt.h"

#include "core/SkiGameManager.h"
#include "core/Launcher.h"
#include "gui/GUIContinueButton.h"
#include "gui/GUITransitionAnimator.h"
#include "persistence/GameState.h"
#include "platform/AndroidHost.h"
#include "platform/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Panel = ChannelHooks::Panel;
using State = SkiGameManager::State;

// Each test calls MakeHooks itself, since the channel is its argument and two of the tests build a
// fresh manager for each row. The hooks pointer is good only while the manager object it was added
// to lives.
class ChannelHooksTest : public offertest::OfferTest {
protected:
    ChannelHooks* hooks = nullptr;
    engine::GameObject* panelTemplates = nullptr;

    void SetUp() override {
        OfferTest::SetUp();
        platform::AndroidHost::Reset();
        // The push flags are static, so flags set by one test would still be due in the next; they
        // are cleared both here and in TearDown.
        SkiGameManager::pistora2pushbool = {};
        GameState::Synchronise();
        panelTemplates = engine::GameObject::Create("PanelTemplates");
        // The panels made under this inactive parent serve only as prefabs and are not meant to
        // show themselves.
        panelTemplates->SetActive(false);
    }
    void TearDown() override {
        SkiGameManager::pistora2pushbool = {};
        KarvexSDKManager::SetOnlineParams({});
        // The openers are static too, and the queue test installs ones that write into a local
        // vector, so they must not outlive that test.
        for (int kind : {ChannelHooks::kRedeemWindow, ChannelHooks::kSignInWindow})
            ChannelHooks::SetDailyWindowOpener(kind, nullptr);
        OfferTest::TearDown();
        platform::AndroidHost::Reset();
    }
    // The manager with the hooks on its object, every push made from a plain sliding panel.
    void MakeHooks(int channel = -1) {
        MakeOfferManager([&](SkiGameManager& m) {
            hooks = m.gameObject().AddComponent<ChannelHooks>();
            hooks->channel = channel;
            // The link reads hooks when it is called and keeps no copy of the pointer, so it
            // follows whichever manager MakeHooks built last.
            ManagerLinks::Get().publisher.blockingPopupShowing = [this] { return hooks && hooks->AnyPushShowing(); };
            // Every slot gets its own template, so a test can open any panel and tell it from the
            // others.
            for (auto& prefab : hooks->panelPrefabs) {
                auto* panel = engine::GameObject::Create("Push", &panelTemplates->transform());
                panel->AddComponent<GUITransitionAnimator>();
                prefab = panel;
            }
        });
    }
    // Sends the message by receiver name and then runs one frame, so its effects are in place when
    // the caller checks them.
    void Deliver(const std::string& method, const std::string& argument) {
        platform::AndroidHost::Get().Send(ChannelHooks::kReceiver, method, argument);
        Frame();
    }
};

// Checks each row twice: the static table's answer for the channel number, then a real click on a
// manager built for it. Channel 25 shows why both are needed: its behaviour is the same for CMCC,
// CT and OPPO, but the page opens for the first two and not for OPPO, so the SDK's channel code
// decides there.
TEST_F(ChannelHooksTest, TheMoreGamesButtonFollowsTheChannelTable) {
    using M = ChannelHooks::MoreGames;
    const struct {
        int channel;
        std::string code;
        // An empty value means the channel has no entry, as for 30 and 99. That differs from
        // M::Nothing on channel 26, which is an entry whose click opens nothing.
        std::optional<M> behaviour;
        int pagesOpened;
        // Count stands for no panel: the loop below stops before it, so every panel is then
        // expected to be hidden.
        Panel shown = Panel::Count;
    } cases[] = {
        {30, "CMCC", std::nullopt, 0}, {99, "CMCC", std::nullopt, 0},
        {0, "CMCC", M::PublisherPageWhenAllowed, 1}, {1, "OPPO", M::PublisherPage, 1},
        {14, "", M::PublisherPage, 1}, {17, "", M::GetGold, 0, Panel::GetGold},
        {18, "", M::StoreActivity, 0, Panel::LenovoActivity}, {20, "", M::StoreActivity, 0, Panel::LenovoActivity},
        {25, "CMCC", M::PublisherPageWhenAllowed, 1}, {25, "CT", M::PublisherPageWhenAllowed, 1},
        {25, "OPPO", M::PublisherPageWhenAllowed, 0}, {26, "CMCC", M::Nothing, 0},
        {28, "", M::NewYearNotice, 0, Panel::JinshanChunjieNotice}, {29, "CU", M::PublisherPageWhenAllowed, 1},
    };
    // This is also MakeHooks's default channel, so the tests that don't pass one run without a
    // more-games entry.
    EXPECT_EQ(ChannelHooks::MoreGamesBehaviour(-1), std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " " + c.code);
        EXPECT_EQ(ChannelHooks::MoreGamesBehaviour(c.channel), c.behaviour);
        fake->channel = c.code;
        MakeHooks(c.channel);
        // The fake's count runs on from row to row, so only the difference belongs to this click.
        const int before = fake->Count("ShowMoreGames");
        hooks->ClickMoreGame();
        Frame();
        EXPECT_EQ(fake->Count("ShowMoreGames") - before, c.pagesOpened);
        for (int p = 0; p < int(Panel::Count); ++p) EXPECT_EQ(hooks->Showing(Panel(p)), Panel(p) == c.shown) << p;
        // The old manager has to be gone before the next row builds its own, and not at some later
        // point in the frame.
        engine::DestroyImmediate(&gm->gameObject());
    }
}

TEST_F(ChannelHooksTest, TheHostsCallbacksAreCheckedBeforeTheyGrant) {
    MakeHooks();
    ASSERT_TRUE(RunUntil(State::Title));
    const int coins = GameState::CoinCount();
    platform_test::LogCapture log;
    const struct {
        const char* method;
        const char* argument;
        // A running total, not the gain of one message: the 2888 coins of the first "5" stay in
        // every later row.
        int coinsAfter;  // added since the start
        bool slopeOwned;
        bool warned;
    } messages[] = {
        {"GetGiftCallback", "3", 0, false, false},
        {"GetGiftCallback", "6", 0, false, true},
        {"GetGiftCallback", "", 0, false, true},
        {"GetGiftCallback", "5", 2888, true, false},
        {"GetGiftCallback", "5", 2888, true, false},  // a repeat gives nothing more
        {"UnicomWoCallback", "UnicomWoSuccess", 2888, true, false},
        {"successRes", "", 2888, true, true},  // not a callback of the game manager
    };
    // The rows depend on their order, because each starts from what the ones before it left in the
    // game state. One moved ahead of the granting row would need other expected values.
    for (const auto& m : messages) {
        SCOPED_TRACE(std::string(m.method) + "(" + m.argument + ")");
        log.lines.clear();
        Deliver(m.method, m.argument);
        EXPECT_EQ(GameState::CoinCount() - coins, m.coinsAfter);
        EXPECT_EQ(GameState::GetInt("Slope_05", 0), m.slopeOwned ? 1 : 0);
        // The flag reads 1 after every row, the refused messages included, so it is no sign that a
        // gift was granted.
        EXPECT_EQ(GameState::GetInt("JinshanChunjieActivity", 0), 1);
        bool warned = false;
        for (const auto& line : log.lines) warned |= line.type == engine::LogType::Warning;
        EXPECT_EQ(warned, m.warned);
    }
    // Set by the UnicomWoSuccess row and still set after the unknown message that followed; only
    // the failure below takes it back.
    EXPECT_TRUE(hooks->isUnicomWoLogin);
    Deliver("UnicomWoCallback", "UnicomWoFailed");
    EXPECT_FALSE(hooks->isUnicomWoLogin);

    // An amount of zero or less is refused outright: neither the balance nor the panel may change,
    // so a negative reward can't take coins away.
    for (int refused : {0, -500}) {
        hooks->YYBCallBackRewards(refused);
        EXPECT_EQ(GameState::CoinCount() - coins, 2888);
        EXPECT_FALSE(hooks->Showing(Panel::YybCallBack));
    }
    hooks->YYBCallBackRewards(100);
    // The total still counts from the start of the test: 2888 from the gift and 100 from this
    // call.
    EXPECT_EQ(GameState::CoinCount() - coins, 2988);
    EXPECT_TRUE(hooks->Showing(Panel::YybCallBack));
    EXPECT_TRUE(gm->PopupOnlyEnabled());
}

TEST_F(ChannelHooksTest, PushesOpenOnlyWhenDueAndTheBackKeyClosesThem) {
    MakeHooks();
    // The second and third pushes are due, the first is not. One call must open the second alone:
    // it skips what isn't due and doesn't stack the third on top.
    SkiGameManager::pistora2pushbool = {false, true, true};
    hooks->showPistora2Pushhod();  // not on the title yet
    EXPECT_FALSE(hooks->AnyPushShowing());
    ASSERT_TRUE(RunUntil(State::Title));
    // The call made before the title has not used the flags up, so the pushes are still waiting
    // here.
    EXPECT_TRUE(hooks->ispistora2booltrue());
    hooks->showPistora2Pushhod();
    Frame();
    EXPECT_FALSE(hooks->Showing(Panel::Pistora2Push1));
    EXPECT_TRUE(hooks->Showing(Panel::Pistora2Push2));
    EXPECT_FALSE(hooks->Showing(Panel::Pistora2Push3));
    EXPECT_TRUE(gm->PopupOnlyEnabled());
    EXPECT_TRUE(gm->panduanPingbi() || hooks->AnyPushShowing());

    // Escape is the back key here. It is held for one frame so that the press is seen, then
    // released, and BeginFrame moves the input on so the next frame doesn't take it for a new
    // press.
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Frame();
    engine::Input::KeyUp(engine::KeyCode::Escape);
    engine::Input::BeginFrame();
    Frame();
    EXPECT_FALSE(hooks->AnyPushShowing());
    EXPECT_FALSE(gm->PopupOnlyEnabled());

    // Only the exact text "on" opens the push, so "ON" is refused as well. That row comes last
    // because its push stays open and would spoil the checks of any row after it.
    const struct {
        const char* value;
        bool shows;
    } newYear[] = {{nullptr, false}, {"off", false}, {"ON", false}, {"on", true}};
    for (const auto& c : newYear) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        KarvexSDKManager::Params params;
        // A null value leaves the key out altogether, which tests a missing setting apart from one
        // with the wrong text.
        if (c.value) params["NewYearEvent"] = c.value;
        KarvexSDKManager::SetOnlineParams(params);
        hooks->ShowNewYearPushhod();
        Frame();
        EXPECT_EQ(hooks->Showing(Panel::NewYearPush), c.shows);
        EXPECT_EQ(gm->PopupOnlyEnabled(), c.shows);
    }
}

TEST_F(ChannelHooksTest, CompanionCallsReachTheHostOrAreLoggedAndTheCallerGoesOn) {
    MakeHooks();
    hooks->smsNumber = "10086";
    hooks->mMsg = "hello";
    platform_test::LogCapture log;
    hooks->GetGift();
    hooks->CheckNetWork();
    hooks->sendSms();
    // A message that reached no companion doesn't count as sent. Otherwise the once-only rule
    // would swallow the first sendSms further down.
    EXPECT_FALSE(hooks->isLenovoSendSms);
    int nulls = 0;
    for (const auto& line : log.lines) nulls += line.text == "-----androidObj=========null-------";
    // Three calls were made but only two name androidObj; sendSms goes to androidClass, as the
    // list of heard calls below shows.
    EXPECT_EQ(nulls, 2);
    EXPECT_TRUE(log.Errors().empty());

    std::vector<std::string> heard;
    // Each recorder keeps its own copy of the object's name but writes to the one shared list, so
    // the order of calls across all three objects can be checked.
    for (const char* object : {ChannelHooks::kAndroidObj, ChannelHooks::kAndroidClass, ChannelHooks::kPlugin})
        platform::AndroidHost::Get().SetCompanion(object, [&, object](const std::string& method, const std::vector<std::string>& args) {
            std::string line = std::string(object) + "." + method;
            for (const auto& a : args) line += " " + a;
            heard.push_back(line);
        });
    hooks->showToast("hi");
    hooks->GetGift();
    hooks->CheckNetWork();
    hooks->showUnicomWo();
    hooks->sendSms();
    hooks->sendSms();  // once until the activity opens again
    hooks->intentApk();
    hooks->QuitThisGame();
    // Eight calls leave seven entries, since the second sendSms adds none. The comparison also
    // fixes the order and the arguments.
    EXPECT_EQ(heard, (std::vector<std::string>{"androidObj.showToast hi", "androidObj.getLevel", "androidObj.checkNetWork",
                                               "androidObj.showUnicomLogin", "androidClass.sendSms 10086 hello",
                                               "plugin.intentApk", "plugin.QuitThisGame"}));
}

TEST_F(ChannelHooksTest, TheDaysFirstLandingAndTheDailyWindowQueue) {
    MakeHooks();
    const struct {
        int today;
        bool first;
    } days[] = {{20261227, true}, {20261227, false}, {20261226, false}, {20270101, true}};
    // Days are year, month and day in one number, so a later date is a larger number, also across
    // the new year. Each row is judged against the stored day: 20261227 again is not new, and
    // neither is 20261226 with the clock set back.
    for (const auto& d : days) EXPECT_EQ(ChannelHooks::getDate_Landing(d.today), d.first) << d.today;
    EXPECT_EQ(GameState::GetInt("LandingDate", 0), 20270101);

    std::vector<int> opened;
    // These openers only note their kind and show no window, so the test has to report each
    // closing itself.
    for (int kind : {ChannelHooks::kRedeemWindow, ChannelHooks::kSignInWindow})
        ChannelHooks::SetDailyWindowOpener(kind, [&opened, kind] { opened.push_back(kind); });
    hooks->initKuang();  // an empty queue opens nothing
    hooks->QueueDailyWindow(ChannelHooks::kRedeemWindow);
    hooks->QueueDailyWindow(ChannelHooks::kSignInWindow);
    // A single initKuang is enough for both windows, with the closings reported after it. They
    // open in the order they were queued, kinds 0 and 1, and the last closing adds nothing.
    hooks->initKuang();
    hooks->DailyWindowClosed(ChannelHooks::kRedeemWindow);
    hooks->DailyWindowClosed(ChannelHooks::kSignInWindow);
    EXPECT_EQ(opened, (std::vector<int>{0, 1}));
    hooks->QueueDailyWindow(7);  // not a window
    hooks->initKuang();
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ChannelHooksTest, TheNewYearButtonJoinsTheMenuInItsSeasonAndOpensThePushUnlessSomethingIsOpen) {
    const struct {
        const char* start;
        const char* end;
        bool inMenu;
    } seasons[] = {{"2000/1/1", "2001/1/1", false}, {"2000/1/1", "2100/1/1", true}};
    for (const auto& s : seasons) {
        SCOPED_TRACE(s.end);
        // The season is set before the manager and the button exist, so it is already there when
        // they start.
        KarvexSDKManager::SetOnlineParams({{"NewYearCNTime_start", s.start}, {"NewYearCNTime_end", s.end}});
        MakeHooks();
        auto* panelObject = engine::GameObject::Create("NewYearButtonPanel", &guiCamera->transform());
        auto* panel = panelObject->AddComponent<GUITransitionAnimator>();
        auto* button = Child<GuiNewYearBtn>(*panelObject, "NewYearButton");
        ASSERT_TRUE(RunUntil(State::Title));
        Frame();
        const auto& menu = gm->m_mainMenuButton;
        // The menu holds the panel around the button, not the button itself. Counting the entries,
        // where a search would stop at the first, also catches a panel that joined twice.
        EXPECT_EQ(std::count_if(menu.begin(), menu.end(), [&](const auto& ref) { return ref.Get() == panel; }),
                  s.inMenu ? 1 : 0);
        if (s.inMenu) {
            // A blocking popup, then nothing open.
            hooks->SetShowing(Panel::YybCallBack, true);
            Frame();
            button->Click(engine::Vector3(0.f));
            EXPECT_FALSE(hooks->Showing(Panel::NewYearPush));
            hooks->SetShowing(Panel::YybCallBack, false);
            // A single frame may not be enough for the popup to finish closing, so a second passes
            // before the click that should open the push.
            Run(1.f);
            button->Click(engine::Vector3(0.f));
            Frame();
            EXPECT_TRUE(hooks->Showing(Panel::NewYearPush));
            EXPECT_TRUE(gm->PopupOnlyEnabled());
        }
        // The panel hangs under the camera and does not go with the manager, so both are destroyed
        // before the next season is tried.
        engine::DestroyImmediate(&gm->gameObject());
        engine::DestroyImmediate(panelObject);
    }
}

TEST_F(ChannelHooksTest, TheChannelAdvertWindowRestsAfterEachAdvertOnRealTime) {
    MakeHooks();
    wdjAdManager wdj;
    wdj.showAd();
    EXPECT_TRUE(wdj.m_isReady) << "a closed window is never taken";
    wdj.m_isOpen = true;
    wdj.setInterver(10);
    // With a rest of 10 seconds, the first advert is taken at once. After 4 and then 9.9 seconds
    // it is still too early, 10.1 is enough, and the count then starts again from that advert.
    const struct {
        float seconds;  // real time before the next advert
        bool taken;
    } adverts[] = {{0.f, true}, {4.f, false}, {5.9f, false}, {0.2f, true}, {10.1f, true}};
    for (const auto& a : adverts) {
        wdj.Tick(a.seconds);
        // An advert counts as taken when showAdwall turns the ready flag off; a call while the
        // window rests finds it off already.
        const bool ready = wdj.m_isReady;
        wdj.showAdwall();
        EXPECT_EQ(ready && !wdj.m_isReady, a.taken) << a.seconds;
    }
}

// The upload button hands the last high score on, which the manager passes only while its window
// is open; the continue button takes the upload panel with it then.
TEST_F(ChannelHooksTest, TheUploadButtonHandsTheLastHighScoreOnWhileTheWindowIsOpen) {
    MakeHooks();
    Launcher::m_wdjAdManager = std::make_shared<wdjAdManager>();
    Launcher::m_wdjAdManager->m_score = 4321;
    // The link reads the flag on each call, so changing m_isOpen in the loop is all it takes to
    // open or close the window.
    ManagerLinks::Get().publisher.adManagerOpen = [] { return Launcher::m_wdjAdManager->m_isOpen; };
    auto* upload = Child<wdjuploadbt>(guiCamera->gameObject(), "UploadButton");
    auto* continueButton = Child<GUIContinueButton>(guiCamera->gameObject(), "ContinueButton");
    continueButton->transitionAnimator = continueButton->gameObject().AddComponent<GUITransitionAnimator>();
    continueButton->uploadPanel = Child<GUITransitionAnimator>(guiCamera->gameObject(), "UploadPanel");
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "window open" : "window closed");
        Launcher::m_wdjAdManager->m_isOpen = open;
        platform_test::LogCapture log;
        upload->Click(engine::Vector3(0.f));
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [](const auto& line) { return line.text == "wdjAdManager: score 4321"; }),
                  open ? 1 : 0);
        // The panel is shown anew in each pass, so its state after the click is the work of the
        // continue button alone: it stays with the window closed and goes with it open.
        continueButton->uploadPanel->Show();
        continueButton->Show([] {});
        Frame();
        continueButton->Click(engine::Vector3(0.f));
        EXPECT_EQ(continueButton->uploadPanel->IsShowing(), !open);
    }
    // Launcher keeps this in a static, so it would otherwise carry over into the tests that
    // follow.
    Launcher::m_wdjAdManager.reset();
}

}  // namespace
