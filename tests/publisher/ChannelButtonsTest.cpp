// What each channel and promotion button does on a press, as one table: the links it opens (through
// a fake URL opener, which sees only web links), the analytics events it sends, the coins and keys it
// writes. Then the buttons with a memory: the gift once, the channel's pause, the push switch's
// preference and the activity popup. Then the buttons on the channel hooks' pushes and panels, and
// the channel's own redeem window.
#include "OfferFixture.h"

#include "publisher/ChannelButtons.h"
#include "publisher/ChannelHooks.h"
#include "publisher/duihuanma.h"
#include "publisher/duihuanmares.h"

#include "core/Launcher.h"
#include "gui/GUITransitionAnimator.h"

#include "persistence/GameState.h"
#include "platform/PlayerPrefs.h"
#include "platform/UrlOpener.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A button is built with Button<T>(), pressed with Click({}) and judged by what it leaves behind:
// addresses in opened, analytics events on the fake SDK, and coins or keys in GameState. Several
// buttons choose their action by the name of their game object, so the names passed in are part of
// each test's input.
class ChannelButtonsTest : public offertest::OfferTest {
protected:
    std::vector<std::string> opened;

    void SetUp() override {
        OfferTest::SetUp();
        // Comes before any button is made, since buttons read and write their coins and keys
        // through GameState.
        GameState::Load();
        MakeOfferManager();
        // The lambda holds this fixture's address, so TearDown has to take it out again; left
        // installed, it would write into a destroyed object.
        platform::UrlOpener::Install([this](const std::string& url) { opened.push_back(url); });
        // One static link is shared by all sequel buttons, so it is emptied on both sides of a
        // test.
        Okpistora2window::url.clear();
    }
    void TearDown() override {
        platform::UrlOpener::Install(nullptr);
        Okpistora2window::url.clear();
        OfferTest::TearDown();
    }
    // The object is kept inactive while set() fills in the fields, so the component's start-up
    // code already finds them when the object is activated. The caller gets a raw pointer to a
    // component that stays in the world, and buttons of earlier presses remain there too.
    template <class T>
    T* Button(const std::string& name, const std::function<void(T&)>& set = {}) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        T* b = go->AddComponent<T>();
        if (set) set(*b);
        go->SetActive(true);
        Frame();
        return b;
    }
    // Writes each event as "name:value", taking the value of the first pair only; keys and further
    // pairs are not compared. A count event carrying "1" reads "click_CDK_Count:1", and an event
    // without pairs ends in the bare colon.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& e : fake->events) names.push_back(e.name + ":" + (e.pairs.empty() ? "" : e.pairs.begin()->second));
        return names;
    }
};

TEST_F(ChannelButtonsTest, EachPressOpensOnlyWebLinksAndSendsItsEvents) {
    struct Case {
        const char* what;
        std::function<void()> press;
        std::vector<std::string> opened;
        std::vector<std::string> events;
        int coins = 0;
    };
    // The lambdas build their button when called, which is after the loop has cleared the records,
    // so start-up effects are counted along with the press. The web pages of the first rows come
    // from a field set on the button, those of the sequel rows from the shared static link.
    const std::vector<Case> cases = {
        {"Duoku more-games page", [&] { Button<DuoKuMoreGameButton>("B", [](auto& b) { b.url = "https://duoku.example/more"; })->Click({}); },
         {"https://duoku.example/more"}, {}},
        {"a page that is no web link", [&] { Button<DuoKuMoreGameButton>("B", [](auto& b) { b.url = "intent://apps/x"; })->Click({}); },
         {}, {}},
        {"messenger download", [&] { Button<Downfeixinbutton>("B", [](auto& b) { b.url = "http://carrier.example/app.apk"; })->Click({}); },
         {"http://carrier.example/app.apk"}, {}},
        {"a download with a shell in it", [&] { Button<Downfeixinbutton>("B", [](auto& b) { b.url = "http://x.example/;rm -rf ~"; })->Click({}); },
         {}, {}},
        {"sequel OK with a code", [&] {
             // Set inside the press because the loop empties the link just before it.
             Okpistora2window::url = "https://sequel.example/get";
             Button<Okpistora2window>("push2okbutton")->Click({});
         }, {"https://sequel.example/get"}, {"click_CDK_Count:1"}},
        {"sequel OK without a code", [&] {
             Okpistora2window::url = "https://sequel.example/get";
             Button<Okpistora2window>("push3okbutton")->Click({});
         }, {"https://sequel.example/get"}, {"click_DownPistora2Btn_Count:1"}},
        {"sequel OK of another name opens nothing", [&] {
             // The link is present here, so it is the name alone that makes the press do nothing,
             // its event included.
             Okpistora2window::url = "https://sequel.example/get";
             Button<Okpistora2window>("okbutton")->Click({});
         }, {}, {}},
        {"sequel OK before the host sent its link", [&] { Button<Okpistora2window>("push2okbutton")->Click({}); }, {}, {"click_CDK_Count:1"}},
        {"the sequel link the host sends", [&] {
             // The link takes the host's road here: Deliver() passes a method name and a text to
             // the receiver object. As the text is no web link, the press ends like one made
             // before any link came: the event is sent and nothing opens.
             engine::GameObject::Create("Receiver")->AddComponent<duihuanmares>();
             duihuanmares::Deliver("getPistora2Url", "javascript:alert(1)");
             Button<Okpistora2window>("push2okbutton")->Click({});
         }, {}, {"click_CDK_Count:1"}},
        {"free coins on the main menu", [&] { Button<YYBCoinBtn>("YYBjifenqiangbutton")->Click({}); }, {}, {"main_FreeCoinBtn_Count:1"}},
        {"free coins after a run", [&] { Button<YYBCoinBtn>("YYBBtn")->Click({}); }, {}, {"dieShopPush_FreeCoinBtn_Count:1"}},
        {"free coins in the shop", [&] { Button<YYBCoinBtn>("ShopCoins")->Click({}); }, {}, {"shop_FreeCoinBtn_Count:1"}},
        {"the other game at the build's link", [&] {
             // This button hands its page to the publisher SDK, not to the URL opener, so opened
             // stays empty; the next test looks at fake->lastWebPage instead.
             Button<GUIBrakka4399Button>("B", [](auto& b) { b.m_brakka4399Url = "https://brakka.example/"; })->Click({});
         }, {}, {}},
        {"free gold", [&] { Button<GUIGetGoldColse>("B")->Click({}); }, {}, {}, GUIGetGoldColse::kCoins},
        {"free gold twice", [&] {
             // Two separate buttons share one stored key, so the second press pays nothing and the
             // total rises by kCoins once.
             Button<GUIGetGoldColse>("B")->Click({});
             Button<GUIGetGoldColse>("C")->Click({});
         }, {}, {}, GUIGetGoldColse::kCoins},
        {"the telecom login does nothing", [&] { Button<GUITelecomLogin>("B")->Click({}); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        fake->events.clear();
        Okpistora2window::url.clear();
        // This key marks the free gold as taken. If it stayed from one row to the next, the row
        // that presses twice would gain 0 coins.
        GameState::DeleteKey("JinShanGetGold");
        // Compared as a difference, because coins paid in earlier rows are still in the balance.
        const int coins = GameState::CoinCount();
        c.press();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(GameState::CoinCount() - coins, c.coins);
    }
}

TEST_F(ChannelButtonsTest, TheOtherGamesPageComesFromTheOnlineLinkWhenItIsOne) {
    auto* b = Button<GUIBrakka4399Button>("B", [](auto& b) { b.m_brakka4399Url = "https://brakka.example/"; });
    EXPECT_EQ(b->Link(), "https://brakka.example/");
    // The button is not rebuilt, so Link() must look up the online value at each call; when
    // present it wins over the field set in the build.
    fake->SetOnlineParams({{"BrakkaButtonURL", "https://brakka.example/winter"}});
    EXPECT_EQ(b->Link(), "https://brakka.example/winter");
    b->Click({});
    Frame();
    EXPECT_EQ(fake->lastWebPage, "https://brakka.example/winter");
    fake->SetOnlineParams({{"BrakkaButtonURL", "file:///etc/passwd"}});
    // Emptied so that the page of the previous press is not taken for this one. With an online
    // value that is no web link the press opens nothing, not even the build's own link.
    fake->lastWebPage.clear();
    b->Click({});
    Frame();
    EXPECT_EQ(fake->lastWebPage, "");
}

TEST_F(ChannelButtonsTest, TheGiftIsTakenOnceAndTheButtonStaysAwayAfterARestart) {
    auto* gift = Button<GUIGetGiftButton>("Gift");
    gift->Click({});
    // The press only deactivates the object, so the pointer can still be read here.
    EXPECT_FALSE(gift->gameObject().activeSelf());
    EXPECT_EQ(GameState::GetInt("get91gift"), 1);
    // A new button stands in for the restart: it finds the stored key as it starts and hides
    // itself without a press.
    auto* again = Button<GUIGetGiftButton>("Gift2");
    EXPECT_FALSE(again->gameObject().activeSelf());
}

TEST_F(ChannelButtonsTest, TheKtPauseButtonPausesOnlyARun) {
    // The same button is pressed before and during a run, so only the game manager's state can
    // make the difference.
    auto* kt = Button<GUIktButton>("KT");
    kt->Click({});
    EXPECT_NE(gm->state(), gmtest::State::Paused);
    StartPlaying();
    kt->Click({});
    EXPECT_EQ(gm->state(), gmtest::State::Paused);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(ChannelButtonsTest, ThePushSwitchStartsOnAndStoresItsOppositeAsOne) {
    auto* push = Button<GUIPushButton>("Push");
    EXPECT_TRUE(push->Toggled());
    push->Click({});
    EXPECT_FALSE(push->Toggled());
    // The stored number is the reverse of Toggled(): 1 for off, 0 for on. The default of -1 tells
    // a key that was never written from a stored 0.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(GUIPushButton::kPrefKey, -1), 1);
    push->Click({});
    EXPECT_EQ(platform::PlayerPrefs::GetInt(GUIPushButton::kPrefKey, -1), 0);
}

TEST_F(ChannelButtonsTest, TheActivityButtonFlipsItsPopupAndStartsClosedWhenShownAgain) {
    auto* popup = engine::GameObject::Create("Activity");
    // The popup's object is created active, so finding it closed on the next line is the work of
    // the button's start-up.
    auto* b = Button<GUIActivityButton>("B", [&](auto& b) { b.activityPopup = popup; });
    EXPECT_FALSE(popup->activeSelf());
    b->Click({});
    EXPECT_TRUE(popup->activeSelf());
    // The popup is open at this point. No frame follows, so popup and flag must both be reset by
    // the switching off and on itself, or they would disagree and the next press would go the
    // wrong way.
    b->gameObject().SetActive(false);
    b->gameObject().SetActive(true);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(b->isShowActivity);
}

// The channel hooks with every push and panel made from a plain sliding panel.
class ChannelPanelButtonsTest : public ChannelButtonsTest {
protected:
    // Lives on the "Hooks" object in the world. The blocking check installed in SetUp reads it
    // through this fixture.
    ChannelHooks* hooks = nullptr;

    void SetUp() override {
        ChannelButtonsTest::SetUp();
        // Static, like the click count below, so a choice made in one test would carry into the
        // next. With the count at zero the first press reports 1.
        SkiGameManager::pistora2pushbool = {};
        GUIPistora2Button::clickCount = 0;
        auto* templates = engine::GameObject::Create("Templates");
        // An inactive parent keeps the template panels from starting up themselves.
        templates->SetActive(false);
        auto* go = engine::GameObject::Create("Hooks");
        // Kept inactive until every prefab slot is filled, so that the hooks do not start with
        // empty ones.
        go->SetActive(false);
        hooks = go->AddComponent<ChannelHooks>();
        for (auto& prefab : hooks->panelPrefabs) {
            auto* panel = engine::GameObject::Create("Push", &templates->transform());
            panel->AddComponent<GUITransitionAnimator>();
            prefab = panel;
        }
        go->SetActive(true);
        // Answers the game manager's question whether a popup blocks the menu from both sources,
        // the hooks' panels and the channel's redeem window. The sequel buttons' waiting depends
        // on it.
        ManagerLinks::Get().publisher.blockingPopupShowing = [this] { return hooks->AnyPushShowing() || duihuanma::m_isShowing; };
        Frame();
    }
    void TearDown() override {
        SkiGameManager::pistora2pushbool = {};
        Launcher::m_hasDuiHuanMa = false;
        ChannelButtonsTest::TearDown();
    }
    // The extra frame after the click lets the panel finish hiding before its state is checked.
    template <class T>
    void Press(const std::string& name) {
        Button<T>(name)->Click({});
        Frame();
    }
};

// A row shows the panels in open, presses one button and expects those in closed to be gone and
// the others still up. Closing and leaving popup-only mode are separate effects: a close button
// with an unmatched name closes nothing yet still ends the mode, while the activity buttons close
// panels and leave the mode on.
TEST_F(ChannelPanelButtonsTest, EachPanelButtonClosesWhatItsNamePicksAndTheCloseButtonsLeavePopupMode) {
    using Panel = ChannelHooks::Panel;
    struct Case {
        const char* what;
        std::function<void()> press;
        std::vector<Panel> open, closed;
        bool leavesPopupMode;
        std::vector<std::string> events = {};
    };
    // The same name means different things to different buttons: "CloseButton" closes the store's
    // thank-you but leaves sequel push 1 up. Renaming an object therefore changes what its button
    // does.
    const std::vector<Case> cases = {
        {"sequel push 1", [&] { Press<Closepistora2window>("push1CloseButton"); }, {Panel::Pistora2Push1}, {Panel::Pistora2Push1}, true},
        {"sequel push 2", [&] { Press<Closepistora2window>("push2CloseButton"); }, {Panel::Pistora2Push2}, {Panel::Pistora2Push2}, true},
        {"sequel push 3", [&] { Press<Closepistora2window>("push3tCloseButton"); }, {Panel::Pistora2Push3}, {Panel::Pistora2Push3}, true},
        {"the New Year push", [&] { Press<Closepistora2window>("newyearCloseButton"); }, {Panel::NewYearPush}, {Panel::NewYearPush}, true},
        {"a push close of another name", [&] { Press<Closepistora2window>("CloseButton"); }, {Panel::Pistora2Push1}, {}, true},
        {"the store's thank-you", [&] { Press<YYBCloseBtn>("CloseButton"); }, {Panel::YybCallBack, Panel::YybPush}, {Panel::YybCallBack}, true},
        {"the store's free-coin push", [&] { Press<YYBCloseBtn>("push1CloseButton"); }, {Panel::YybCallBack, Panel::YybPush}, {Panel::YybPush}, true},
        {"a store close of another name", [&] { Press<YYBCloseBtn>("Close"); }, {Panel::YybPush}, {}, true},
        {"the free-coin push's coins", [&] { Press<YYBPushCoinBtn>("PushCoin"); }, {Panel::YybPush}, {Panel::YybPush}, true,
         {"push_FreeCoinBtn_Count:1"}},
        {"the Spring Festival activity's close", [&] { Press<GUIJinshanActivityCloseButton>("Close"); },
         {Panel::JinshanChunjieActivity, Panel::JinshanChunjieNotice}, {Panel::JinshanChunjieActivity, Panel::JinshanChunjieNotice}, false},
        {"the Spring Festival gift", [&] { Press<GUIJinshanClick>("Gift"); }, {Panel::JinshanChunjieActivity, Panel::JinshanChunjieNotice},
         {Panel::JinshanChunjieActivity}, false},
        {"the store activity's close", [&] { Press<GUILenovoCloseButton>("Close"); }, {Panel::LenovoActivity}, {Panel::LenovoActivity}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some rows leave a panel up on purpose, so all of them are hidden before the next row.
        for (int i = 0; i < int(Panel::Count); ++i) hooks->SetShowing(Panel(i), false);
        for (Panel p : c.open) hooks->SetShowing(p, true);
        // Switched on by hand for every row, so that finding it off afterwards is the button's
        // doing.
        gm->SetPopupOnlyEnabled(true);
        Frame();
        // Cleared after the panels are shown, so only events of the press are compared.
        fake->events.clear();
        c.press();
        // Expects a panel to be showing exactly when it is not in closed. For the Spring Festival
        // gift the activity is gone and the notice is still up.
        for (Panel p : c.open)
            EXPECT_EQ(hooks->Showing(p), std::find(c.closed.begin(), c.closed.end(), p) == c.closed.end()) << int(p);
        EXPECT_EQ(gm->PopupOnlyEnabled(), !c.leavesPopupMode);
        EXPECT_EQ(Events(), c.events);
        // The activity rows end with the mode still on, which would reach into the next row.
        gm->SetPopupOnlyEnabled(false);
    }
}

TEST_F(ChannelPanelButtonsTest, TheSequelButtonsCountTheirPressesTogetherAndWaitWhileAPopupIsUp) {
    ASSERT_TRUE(RunUntil(gmtest::State::Title));
    // The host's choice: with only the third flag set, a press brings up sequel push 3.
    SkiGameManager::pistora2pushbool = {false, false, true};
    auto* right = Button<GuiPistora2ButtonRight>("Right");
    auto* left = Button<GUIPistora2Button>("Left");
    right->Click({});
    // The host's choice is up: a blocking popup, so the next presses wait.
    EXPECT_TRUE(hooks->Showing(ChannelHooks::Panel::Pistora2Push3));
    // Ignored as a whole: it sends no event and does not raise the count, which is why the next
    // accepted press reports 2 and not 3.
    right->Click({});
    EXPECT_EQ(Events(), (std::vector<std::string>{"click_Pistora2Btn_Count:1"}));
    hooks->SetShowing(ChannelHooks::Panel::Pistora2Push3, false);
    hooks->lockpop();
    Frame();
    right->Click({});
    // The press above brought the push up again, and it would block the left button too.
    hooks->SetShowing(ChannelHooks::Panel::Pistora2Push3, false);
    Frame();
    left->Click({});
    // The third event comes from the other button, so the two share one static count.
    EXPECT_EQ(Events(), (std::vector<std::string>{"click_Pistora2Btn_Count:1", "click_Pistora2Btn_Count:2", "click_Pistora2Btn_Count:3"}));
}

TEST_F(ChannelPanelButtonsTest, TheStoreActivitysPageOpensOnlyAsAWebLinkAndItsObjectGoesOnlyOnceItWasJoined) {
    hooks->url = "https://store.example/activity";
    Press<GUILenovoActivityButtonUrl>("Url");
    hooks->url = "sms:10086";
    // This link is not a web link, so the press adds nothing to the list.
    Press<GUILenovoActivityButtonUrl>("Url");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/activity"}));

    // Static, so it is set to false here and again at the end of the test.
    GUILenovo::isDraw = false;
    auto* activity = engine::GameObject::Create("Activity");
    auto* lenovo = engine::GameObject::Create("Lenovo")->AddComponent<GUILenovo>();
    lenovo->obj = activity;
    // The stored key alone does not remove the object; a confirmed message is needed as well.
    GameState::SetInt("LenovoActivity", 1);
    Frame();
    EXPECT_TRUE(activity->activeSelf());  // no message was confirmed sent
    // With both conditions met, one frame is enough: the component looks at them as it updates,
    // without being told of the change.
    hooks->isSendSuccess = true;
    Frame();
    EXPECT_FALSE(activity->activeSelf());
    EXPECT_TRUE(GUILenovo::isDraw);
    GUILenovo::isDraw = false;
}

// The channel's own redeem window: it opens from the daily queue when the channel has a redeem,
// blocks the menu while up, keeps its buttons dead while another popup holds popup-only mode, and
// its close button ends the redeem for this run and opens the next queued window.
TEST_F(ChannelPanelButtonsTest, TheChannelRedeemWindowOpensFromTheQueueAndItsCloseButtonLetsTheNextOneOpen) {
    auto* windowTemplate = engine::GameObject::Create("RedeemWindow");
    windowTemplate->SetActive(false);
    auto* panel = windowTemplate->AddComponent<GUITransitionAnimator>();
    // Starts hidden, so that finding the window up later is due to the queue.
    panel->initialState = GUITransitionAnimator::InitialState::Hidden;
    GUIButton* buttons[3] = {};
    const char* names[3] = {"okbutton", "downbutton", "CloseButton"};
    for (int i = 0; i < 3; ++i) buttons[i] = Child<GUIButton>(*windowTemplate, names[i]);
    panel->m_duihuanma.OkButton = buttons[0];
    panel->m_duihuanma.CloseButton = buttons[2];
    auto* go = engine::GameObject::Create("RedeemWindowOwner");
    // Inactive until the prefab is set, so the owner does not start without its window.
    go->SetActive(false);
    auto* window = go->AddComponent<duihuanma>();
    window->guiDuihuanmaPrefab = windowTemplate;
    go->SetActive(true);
    Frame();

    // Hides the fixture's list of web addresses: this one holds the numbers of the daily windows
    // that were opened.
    std::vector<int> opened;
    // The opener is static and holds a reference to the local list above, so it has to be removed
    // before the test returns.
    ChannelHooks::SetDailyWindowOpener(ChannelHooks::kSignInWindow, [&] { opened.push_back(ChannelHooks::kSignInWindow); });
    hooks->QueueDailyWindow(ChannelHooks::kRedeemWindow);
    hooks->QueueDailyWindow(ChannelHooks::kSignInWindow);
    // Starts the queue, which opens one window at a time: the redeem window was queued first and
    // comes up, while sign-in waits for it to close.
    hooks->initKuang();
    Frame();
    ASSERT_NE(window->Window(), nullptr);
    EXPECT_TRUE(window->Window()->IsShowing());
    EXPECT_TRUE(duihuanma::m_isShowing);
    EXPECT_TRUE(opened.empty());

    // Another popup's mode leaves the window's buttons dead, and gives them back after.
    gm->SetPopupOnlyEnabled(true);
    // The buttons follow the mode frame by frame, so each change needs a frame before it can be
    // seen.
    Frame();
    EXPECT_FALSE(window->CloseButton()->enabled());
    gm->SetPopupOnlyEnabled(false);
    Frame();
    EXPECT_TRUE(window->CloseButton()->enabled());

    // A sequel push over it keeps its close button from acting.
    Launcher::m_hasDuiHuanMa = true;
    // The closing action is a component of its own, added to the button object that belongs to the
    // open window.
    auto* close = window->CloseButton()->gameObject().AddComponent<DuihuanmaCloseButton>();
    hooks->SetShowing(ChannelHooks::Panel::Pistora2Push1, true);
    // While the push is up the click is dropped, not remembered: the window closes only on the
    // second click, after the push is gone.
    close->Click({});
    EXPECT_TRUE(duihuanma::m_isShowing);
    hooks->SetShowing(ChannelHooks::Panel::Pistora2Push1, false);
    close->Click({});
    Frame();
    EXPECT_FALSE(duihuanma::m_isShowing);
    EXPECT_FALSE(window->Window()->IsShowing());
    EXPECT_FALSE(Launcher::m_hasDuiHuanMa);
    // Sign-in was opened exactly once, by the close that took effect; the dropped click did not
    // move the queue on.
    EXPECT_EQ(opened, (std::vector<int>{ChannelHooks::kSignInWindow}));

    // The menu's activation-code button opens it again.
    Press<GUIjihuomaButton>("Jihuoma");
    // The flag m_hasDuiHuanMa was cleared by the close, so opening from the menu depends neither
    // on it nor on the daily queue.
    EXPECT_TRUE(window->Window()->IsShowing());
    EXPECT_TRUE(duihuanma::m_isShowing);
    window->setHide();
    ChannelHooks::SetDailyWindowOpener(ChannelHooks::kSignInWindow, nullptr);
}

}  // namespace
