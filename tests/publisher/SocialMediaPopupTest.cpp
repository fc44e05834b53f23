// The social-follow popup page by page (follow, then claim once, then only the visit again), its
// rewards and links, the opening buttons that take themselves away, and the service window.
#include "OfferFixture.h"

#include "publisher/GUISocialMediaPopup.h"

#include "items/ItemManager.h"
#include "persistence/GameState.h"
#include "platform/UrlOpener.h"
#include "player/Booster.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Follows and claims the popup's four pages and compares the visible buttons, the coins, the
// booster stock and the links opened after each step; further tests cover the opening buttons and
// the service window. StockOnly is a booster whose use does nothing, there so that a reward has a
// stock to raise. A page goes from follow to claim to visit again, and its reward is paid on the
// claim, not on the follow. GameState carries the counts, so it is loaded before the manager, the
// boosters and the popup are made.
class StockOnly : public Booster {
public:
    bool CanUse() const override { return true; }

protected:
    void OnUse() override {}
};

class SocialMediaPopupTest : public offertest::OfferTest {
protected:
    GUISocialMediaPopup* popup = nullptr;
    // Links caught by the opener that SetUp installs, in the order they were opened.
    std::vector<std::string> opened;

    void SetUp() override {
        OfferTest::SetUp();
        GameState::Load();
        MakeOfferManager();
        platform::UrlOpener::Install([this](const std::string& url) { opened.push_back(url); });
        auto* items = engine::GameObject::Create("ItemManager");
        // Kept inactive until its boosters are listed, so it does not start up with an empty list.
        // The popup below is built the same way.
        items->SetActive(false);
        auto* manager = items->AddComponent<ItemManager>();
        // The names double as the GameState keys under which Blue() and Rockets() read the stock.
        for (const char* name : {"Booster_SuperBlueBoost", "Booster_PocketRocket"})
            manager->boosters.emplace_back(Child<StockOnly>(*items, name));
        items->SetActive(true);

        auto* go = engine::GameObject::Create("SocialMediaPopup");
        go->SetActive(false);
        popup = go->AddComponent<GUISocialMediaPopup>();
        // Pages are numbered from 1 for the popup's methods but stored from 0: pages[0] gets the
        // link ending in page1 and answers to Guanzhu(1).
        for (int n = 0; n < GUISocialMediaPopup::kPages; ++n) {
            auto& page = popup->pages[size_t(n)];
            page.follow = Child<GUIButton>(*go, "Follow");
            page.goAgain = Child<GUIButton>(*go, "Again");
            page.claim = Child<GUIButton>(*go, "Claim");
            page.url = "https://video.example/page" + std::to_string(n + 1);
        }
        go->SetActive(true);
        Frame();
    }
    void TearDown() override {
        // The installed opener holds a pointer to this fixture, so it has to go before the fixture
        // does.
        platform::UrlOpener::Install(nullptr);
        OfferTest::TearDown();
    }
    // Per page: which of follow, visit again and claim show.
    std::array<std::string, 4> Buttons() const {
        // Each page reads as three places: F-- is not yet followed, --C is followed with its
        // reward waiting, -G- is claimed with only the visit left.
        std::array<std::string, 4> seen;
        for (int n = 0; n < 4; ++n) {
            const auto& p = popup->pages[size_t(n)];
            seen[size_t(n)] = std::string(p.follow->gameObject().activeSelf() ? "F" : "-") +
                              (p.goAgain->gameObject().activeSelf() ? "G" : "-") + (p.claim->gameObject().activeSelf() ? "C" : "-");
        }
        return seen;
    }
    static int Blue() { return GameState::GetInt("Booster_SuperBlueBoost"); }
    static int Rockets() { return GameState::GetInt("Booster_PocketRocket"); }
};

// The steps build on one another, so their order matters: each row expects the state left by all
// rows before it.
TEST_F(SocialMediaPopupTest, EachPageIsFollowedThenClaimedOnceForItsReward) {
    EXPECT_EQ(Buttons(), (std::array<std::string, 4>{"F--", "F--", "F--", "F--"}));
    struct Step {
        const char* what;
        bool claim;
        int page;
        std::array<std::string, 4> buttons;
        // Totals since the start of the test, not gains of the step: blue ends at 2, one from page
        // 2 and one from page 4.
        int coins, blue, rockets;
        // Links of this step alone, as the list is cleared before each one.
        std::vector<std::string> opened;
    };
    // Page 2 is tried in every state: a claim before the follow does nothing, the first claim pays
    // one blue boost, a second claim pays nothing more, and a later visit opens the link without
    // bringing the claim back.
    const std::vector<Step> steps = {
        {"a claim before a follow", true, 2, {"F--", "F--", "F--", "F--"}, 0, 0, 0, {}},
        {"follow page 2", false, 2, {"F--", "--C", "F--", "F--"}, 0, 0, 0, {"https://video.example/page2"}},
        {"claim page 2", true, 2, {"F--", "-G-", "F--", "F--"}, 0, 1, 0, {}},
        {"claim page 2 again", true, 2, {"F--", "-G-", "F--", "F--"}, 0, 1, 0, {}},
        {"visit page 2 again", false, 2, {"F--", "-G-", "F--", "F--"}, 0, 1, 0, {"https://video.example/page2"}},
        {"page 1 gives coins", false, 1, {"--C", "-G-", "F--", "F--"}, 0, 1, 0, {"https://video.example/page1"}},
        {"claim page 1", true, 1, {"-G-", "-G-", "F--", "F--"}, 200, 1, 0, {}},
        {"follow page 3", false, 3, {"-G-", "-G-", "--C", "F--"}, 200, 1, 0, {"https://video.example/page3"}},
        {"claim page 3: a rocket", true, 3, {"-G-", "-G-", "-G-", "F--"}, 200, 1, 1, {}},
        {"follow page 4", false, 4, {"-G-", "-G-", "-G-", "--C"}, 200, 1, 1, {"https://video.example/page4"}},
        {"claim page 4: a blue boost", true, 4, {"-G-", "-G-", "-G-", "-G-"}, 200, 2, 1, {}},
    };
    // Rewards are measured against these, so the test does not depend on what the loaded state
    // already holds.
    const int coins = GameState::CoinCount(), blue = Blue(), rockets = Rockets();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        opened.clear();
        if (s.claim)
            popup->Claim(s.page);
        else
            popup->Guanzhu(s.page);
        EXPECT_EQ(Buttons(), s.buttons);
        EXPECT_EQ(GameState::CoinCount() - coins, s.coins);
        EXPECT_EQ(Blue() - blue, s.blue);
        EXPECT_EQ(Rockets() - rockets, s.rockets);
        EXPECT_EQ(opened, s.opened);
    }
}

TEST_F(SocialMediaPopupTest, AFollowWithALinkThatIsNoWebPageOpensNothingButCounts) {
    // The opener from SetUp would have recorded this link, so an empty list shows that it was held
    // back before reaching the opener.
    popup->pages[0].url = "javascript:alert(1)";
    popup->Guanzhu(1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(GameState::HasKey(GUISocialMediaPopup::FollowKey(1)));
}

TEST_F(SocialMediaPopupTest, TheOpeningButtonsTakeThemselvesAway) {
    auto* social = engine::GameObject::Create("Social")->AddComponent<GUISocialMediaButton>();
    auto* service = engine::GameObject::Create("Service")->AddComponent<GUIserviceButton>();
    // Nothing is clicked: the buttons switch off their own objects within this time.
    Run(0.2f);
    EXPECT_FALSE(social->gameObject().activeSelf());
    EXPECT_FALSE(service->gameObject().activeSelf());
}

TEST_F(SocialMediaPopupTest, TheServiceWindowIsMadeOnceAndItsCloseButtonHidesIt) {
    auto* templates = engine::GameObject::Create("Templates");
    // The inactive parent keeps the template itself out of play; only what the button makes from
    // it should show.
    templates->SetActive(false);
    auto* window = engine::GameObject::Create("ServiceWindow", &templates->transform());
    window->AddComponent<GUITransitionAnimator>()->initialState = GUITransitionAnimator::InitialState::Hidden;
    auto* button = engine::GameObject::Create("Service")->AddComponent<GUIserviceButton>();
    button->servicewindowprefeb = window;
    // Clicked before any time passes, because the button takes itself away soon after it starts.
    button->Click({});
    Run(1.f);
    GUITransitionAnimator* made = GUIserviceButton::Window();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsShowing());
    EXPECT_TRUE(GUIserviceButton::isshowing);
    // The close button is given no reference to the window and has to reach the one already made
    // by itself.
    engine::GameObject::Create("Close")->AddComponent<GUIserviceclosebutton>()->Click({});
    Run(1.f);
    EXPECT_FALSE(made->IsShowing());
    EXPECT_FALSE(GUIserviceButton::isshowing);
    button->Click({});
    // The same pointer as before: a second click reuses the hidden window instead of making
    // another.
    EXPECT_EQ(GUIserviceButton::Window(), made);
}

}  // namespace
