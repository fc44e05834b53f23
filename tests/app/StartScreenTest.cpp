// The start screen of the real first scene: a first start asks for the agreement before the login
// and reminds a player who presses start without it; the consent is kept, so a second start goes
// straight on; the documents open as web links in the publisher's page; the rating badge's panel
// holds the screen until closed; the store's channels carry its notice; the back key leaves the game.
#include "AppFixture.h"

#include "publisher/KarvexSDKManager.h"
#include "publisher/UCLauncher.h"

#include "platform/FakePublisherSdk.h"
#include "platform/PlayerPrefs.h"
#include "platform/UrlOpener.h"

#include "../platform/LogCapture.h"

#include "engine/Application.h"
#include "engine/render/Camera.h"

#include <string>
#include <vector>

namespace {

// Drives the first scene through simulated touches and checks what the player would see. A test
// usually starts with Launch, which puts a publisher SDK or none in place, boots the scene and
// hands back its UCLauncher; Tap then turns a control's position into pointer events. Results are
// read from the screen's objects, the saved preferences, the fake SDK's records and the list of
// opened links. The link opener, the SDK and the login answers outlive a single test, so SetUp and
// TearDown reset them.
class StartScreenTest : public apptest::GameTest {
protected:
    // Links handed to the browser, in order. Launch does not clear it, so a test that launches in
    // a loop sees the links of earlier rounds too.
    std::vector<std::string> opened;

    void SetUp() override {
        GameTest::SetUp();
        KarvexSDKManager::ResetForTesting();  // no login answer left from an earlier test
        platform::UrlOpener::Install([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        // The installed handler captures this fixture, so it has to go before the fixture is
        // destroyed; a later link would otherwise write into a dead vector.
        platform::UrlOpener::Install(nullptr);
        platform::PublisherSdk::Install(nullptr);
        GameTest::TearDown();
        KarvexSDKManager::ResetForTesting();
    }
    app::Options StartOptions() const {
        app::Options options = GameOptions();
        options.scene.reset();  // the first scene of the list
        return options;
    }
    // A fresh process on the same data folder, on its start screen.
    UCLauncher& Launch(std::shared_ptr<platform::FakePublisherSdk> sdk = nullptr) {
        Forget();
        // Set before the game starts, so the scene finds its SDK from its first frame. With null
        // the screen runs without one, and links go to the browser opener.
        platform::PublisherSdk::Install(sdk);
        std::string error;
        EXPECT_TRUE(app::StartGame(StartOptions(), error)) << error;
        EXPECT_TRUE(StepUntil([] { return UCLauncher::Instance() != nullptr; }, 45 * 3))
            << "in scene " << engine::World::Get().ActiveSceneName();
        Frames(3);
        UCLauncher* screen = UCLauncher::Instance();
        return *screen;
    }
    // A touch on the control, where it shows on the screen.
    static void Tap(UCLauncher& screen, const engine::Ref<GUIButton>& control) {
        ASSERT_TRUE(control.Get());
        const engine::Vector3 at = screen.guiCamera->WorldToScreenPoint(control->transform().position());
        engine::Input::PointerDown(1, engine::Vector2(at.x, at.y));
        // Press and release fall on separate frames, so the screen sees the finger down before it
        // lifts.
        Frames(1);
        engine::Input::PointerUp(1, engine::Vector2(at.x, at.y));
        Frames(1);
    }
    // Tap takes a reference to a plain button, so the check mark is wrapped again as one.
    static void TapCheckMark(UCLauncher& screen) { Tap(screen, engine::Ref<GUIButton>(screen.tog_CheckMark.Get())); }
    static bool TipsShowing(UCLauncher& screen) { return screen.tips_ctrl->gameObject().activeSelf(); }
    // Reads the drawn tick, not the saved consent; tests check the two separately because they
    // could drift apart.
    static bool Ticked(UCLauncher& screen) { return screen.tog_CheckMark->activeSprite->activeSelf(); }
};

TEST_F(StartScreenTest, AFirstStartAsksOnceAndASecondGoesStraightOn) {
    UCLauncher& first = Launch();
    EXPECT_FALSE(Ticked(first));
    EXPECT_FALSE(TipsShowing(first));

    Tap(first, first.btn_StartGame);
    EXPECT_EQ(first.LoginsAsked(), 0);
    EXPECT_TRUE(TipsShowing(first));
    // The toast rises as it fades in; a second press while it shows does not start it again.
    Frames(10);
    // A restarted toast would drop back towards its resting height, so being no lower after the
    // second press shows that the first showing simply ran on.
    const float risen = first.tips_ctrl->transform().localPosition().y;
    Tap(first, first.btn_StartGame);
    EXPECT_GE(first.tips_ctrl->transform().localPosition().y, risen);
    EXPECT_EQ(first.LoginsAsked(), 0);

    // Ticking hides the toast at once and keeps the consent.
    TapCheckMark(first);
    EXPECT_TRUE(Ticked(first));
    EXPECT_FALSE(TipsShowing(first));
    // The fallback is 0, so reading 1 means the tick was really written.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(UCLauncher::ReadPolicyAndTermsStateKey, 0), 1);
    Tap(first, first.btn_StartGame);
    EXPECT_EQ(first.LoginsAsked(), 1);
    EXPECT_TRUE(StepUntil([] { return SkiGameManager::Instance() != nullptr; }, 45 * 10)) << "the login goes on to the game";

    UCLauncher& second = Launch();
    EXPECT_TRUE(Ticked(second));
    Tap(second, second.btn_StartGame);
    // The count belongs to the new screen: one press gives 1, not 2, although the first screen
    // asked once as well.
    EXPECT_EQ(second.LoginsAsked(), 1);
    EXPECT_FALSE(TipsShowing(second));
}

TEST_F(StartScreenTest, TheToastRisesStandsAndRisesAwayAsItFades) {
    UCLauncher& screen = Launch();
    AgreementTipsCtrl& tips = *screen.tips_ctrl;
    // Measured before the tap, while the toast has not moved; the later heights are compared with
    // it.
    const float rest = tips.transform().localPosition().y;
    EXPECT_LT(rest, -5.f) << "the toast rests low on the screen, below the start button";
    Tap(screen, screen.btn_StartGame);
    // The flag drops when the rise is over, at which point the toast is fully opaque and
    // desLocation above its rest.
    ASSERT_TRUE(StepUntil([&] { return !tips.isStartShow; }, 45 * 5));
    EXPECT_FLOAT_EQ(tips.Opacity(), 1.f);
    EXPECT_NEAR(tips.transform().localPosition().y, rest + tips.desLocation, 0.05f);
    Frames(20);  // the toast stands
    EXPECT_TRUE(TipsShowing(screen));
    EXPECT_FLOAT_EQ(tips.Opacity(), 1.f);
    ASSERT_TRUE(StepUntil([&] { return !TipsShowing(screen); }, 45 * 5));
    EXPECT_FLOAT_EQ(tips.transform().localPosition().y, rest);  // back at rest for the next time
    EXPECT_EQ(screen.LoginsAsked(), 0);
}

TEST_F(StartScreenTest, ConsentCanBeWithdrawnByTheCheckMarkOrANewVersionOfTheDocuments) {
    UCLauncher& screen = Launch();
    // Two taps tick and untick, so the saved consent must be gone again, not just the drawn tick.
    TapCheckMark(screen);
    TapCheckMark(screen);
    EXPECT_FALSE(UCLauncher::IsReadPolicyAndTerms());
    EXPECT_FALSE(Ticked(screen));

    TapCheckMark(screen);
    // False means the documents have not changed and leaves the consent alone; true clears both
    // the saved consent and the tick, so start asks again.
    screen.AgreementUpdate(false);
    EXPECT_TRUE(UCLauncher::IsReadPolicyAndTerms());
    screen.AgreementUpdate(true);
    EXPECT_FALSE(UCLauncher::IsReadPolicyAndTerms());
    EXPECT_FALSE(Ticked(screen));
    Tap(screen, screen.btn_StartGame);
    EXPECT_EQ(screen.LoginsAsked(), 0);
}

TEST_F(StartScreenTest, TheDocumentsOpenAsWebLinksAndTheBackKeyLeaves) {
    UCLauncher& screen = Launch();
    Tap(screen, screen.btn_Terms);
    Tap(screen, screen.btn_Policy);
    ASSERT_EQ(opened.size(), 2u);
    // Finding the prefix at position 0 is a "starts with" test.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(screen.LoginsAsked(), 0);

    PressBack();
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(StartScreenTest, TheAgeBadgeOpensItsPanelWhichHoldsTheScreenUntilClosed) {
    UCLauncher& screen = Launch();
    ShiLingTip& age = *screen.ageTip;
    EXPECT_FALSE(age.PanelShowing());
    Tap(screen, age.Btn_8);
    ASSERT_TRUE(age.PanelShowing());
    // Under the panel the screen's controls do not answer, nor does the enter key.
    TapCheckMark(screen);
    Tap(screen, screen.btn_StartGame);
    EXPECT_FALSE(UCLauncher::IsReadPolicyAndTerms());
    // With no consent given, a start press that got through would raise the toast, so its absence
    // shows the panel stopped that touch.
    EXPECT_FALSE(TipsShowing(screen));
    EXPECT_TRUE(age.PanelShowing());
    // The back key closes the panel instead of leaving the game; the close button closes it too.
    PressBack();
    EXPECT_FALSE(age.PanelShowing());
    EXPECT_FALSE(engine::Application::QuitRequested());
    Tap(screen, age.Btn_8);
    Tap(screen, age.Btn_8PanelClose);
    EXPECT_FALSE(age.PanelShowing());
    // The same tap that did nothing under the panel works now, so it was the panel that blocked
    // it.
    TapCheckMark(screen);
    EXPECT_TRUE(UCLauncher::IsReadPolicyAndTerms());
}

TEST_F(StartScreenTest, TheDocumentsOpenInThePublishersPageAndAMissingLinkOpensNothing) {
    struct Case {
        const char* terms;
        const char* policy;
    };
    for (const Case c : {Case{"https://example.invalid/t", "http://example.invalid/p"}, Case{"", "file:///etc/passwd"}}) {
        SCOPED_TRACE(c.terms);
        auto sdk = std::make_shared<platform::FakePublisherSdk>();
        sdk->termsLink = c.terms;
        sdk->policyLink = c.policy;
        UCLauncher& screen = Launch(sdk);
        // Created after the launch, so only messages caused by the two taps are counted.
        platform_test::LogCapture log;
        Tap(screen, screen.btn_Terms);
        Tap(screen, screen.btn_Policy);
        std::vector<std::string> pages;
        for (const std::string& link : {std::string(c.terms), std::string(c.policy)})
            if (platform::UrlOpener::IsWebLink(link)) pages.push_back(link);
        EXPECT_EQ(sdk->Count("OpenWebPage"), int(pages.size()));
        if (!pages.empty()) {
            EXPECT_EQ(sdk->lastWebPage, pages.back());
        }
        const std::vector<std::string> errors = log.Errors();
        // Each link either opens a page or logs one error, so the two counts add up to 2: no pages
        // means two errors, two pages means none.
        EXPECT_EQ(errors.size(), 2 - pages.size());
        if (!errors.empty()) {
            // Matched letter for letter. The terms button is tapped first, so its error comes
            // first.
            EXPECT_EQ(errors.front(), "URL adress on hyperlink TermsButton is nor assigned");
        }
        EXPECT_TRUE(opened.empty()) << "the page is the publisher's, not the browser's";
    }
}

TEST_F(StartScreenTest, TheStoreChannelsCarryItsPublicationNoticeAndRegistrationLink) {
    struct Case {
        const char* channel;
        bool notice;
    };
    for (const Case c : {Case{"HW", true}, Case{"Honor", true}, Case{"OPPO", false}, Case{"", false}}) {
        SCOPED_TRACE(c.channel);
        auto sdk = std::make_shared<platform::FakePublisherSdk>();
        sdk->channel = c.channel;
        UCLauncher& screen = Launch(sdk);
        EXPECT_EQ(screen.BotText->text == screen.storeFooterNotice, c.notice);
        EXPECT_FALSE(screen.BotText->text.empty());
        EXPECT_EQ(screen.btn_ICP->gameObject().activeInHierarchy(), c.notice);
        // Drops links from earlier rounds, so the size check below counts this tap alone.
        opened.clear();
        if (c.notice) {
            Tap(screen, screen.btn_ICP);
            ASSERT_EQ(opened.size(), 1u);
            // Unlike the documents, this link goes to the browser even with a publisher SDK
            // installed.
            EXPECT_EQ(opened[0], screen.icpLookupLink);
        }
    }
}

TEST_F(StartScreenTest, TheSettingsOpenTheDocumentsInTheBrowser) {
    std::string error;
    ASSERT_TRUE(app::StartGame(StartOptions(), error)) << error;
    ASSERT_TRUE(PassTheStartScreen());
    ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance() != nullptr; }, 45 * 10));
    Gm().Restart(SkiGameManager::RestartMode::QuickTitle);
    ASSERT_TRUE(StepUntil([] { return Gm().state() == SkiGameManager::State::Title; }, 45 * 10));
    Gm().SetShowSettingsGUI(true);
    Frames(45);
    const auto agreement = engine::World::Get().FindObjectsOfType<GUIUserAgreementButton>();
    const auto policy = engine::World::Get().FindObjectsOfType<GUIPrivacyPolicyButton>();
    ASSERT_EQ(agreement.size(), 1u);
    ASSERT_EQ(policy.size(), 1u);
    // Clicked directly, because Tap needs the start screen's camera and the game scene has
    // replaced that screen.
    agreement[0]->Click(agreement[0]->transform().position());
    policy[0]->Click(policy[0]->transform().position());
    const KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    ASSERT_TRUE(bridge);
    // Compares order as well as content: agreement first, then policy.
    EXPECT_EQ(opened, (std::vector<std::string>{bridge->GetTermsLink(), bridge->GetPolicyLink()}));
}

TEST_F(StartScreenTest, AMessengerStoreShowsItsTwoLoginsInPlaceOfStart) {
    UCLauncher& screen = Launch();
    struct Case {
        const char* channel;
        bool messengers;
    };
    for (const Case c : {Case{"TXWX", true}, Case{"OPPO", false}, Case{"TXYYB", true}, Case{"", false}}) {
        SCOPED_TRACE(c.channel);
        // One screen is switched back and forth, so each call must also undo what the previous
        // channel showed or hid.
        screen.SetTencentUI(c.channel);
        EXPECT_EQ(screen.btn_WeChat->gameObject().activeSelf(), c.messengers);
        EXPECT_EQ(screen.btn_QQ->gameObject().activeSelf(), c.messengers);
        EXPECT_EQ(screen.btn_StartGame->gameObject().activeSelf(), !c.messengers);
    }
}

}  // namespace
