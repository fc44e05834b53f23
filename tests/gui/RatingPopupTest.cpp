// The rating popup, which nothing in this build creates: made here, it opens after its wait and each
// answer closes it; rating stores the version and rewards it once, declining stores it without coins,
// and a later reminder stores nothing.
#include "core/SkiGameManagerFixture.h"

#include "gui/GUIButton.h"
#include "gui/GUIRatingPopup.h"
#include "gui/GUITransitionAnimator.h"

#include "core/AppInfo.h"
#include "persistence/GameState.h"
#include "platform/UrlOpener.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class RatingPopupTest : public gmtest::GameManagerTest {
protected:
    std::vector<std::string> opened;

    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        MakeManager();
        platform::UrlOpener::Install([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        platform::UrlOpener::Install(nullptr);
        GameManagerTest::TearDown();
    }
    GUIRatingPopup* Make(const std::string& url = "https://store.example/ski") {
        // The panel sits on a child: a hidden panel switches its own object off, and the popup's
        // wait must run while it is hidden.
        auto* go = engine::GameObject::Create("RatingPopup");
        go->SetActive(false);
        auto* panel = engine::GameObject::Create("Panel", &go->transform())->AddComponent<GUITransitionAnimator>();
        panel->initialState = GUITransitionAnimator::InitialState::Hidden;
        auto* popup = go->AddComponent<GUIRatingPopup>();
        popup->transitionAnimator = panel;
        popup->gameManager = gm;
        popup->googlePlayInfo.url = url;
        go->SetActive(true);
        Run(4.f);  // opens after 1 s, or 3 s while the game manager starts
        return popup;
    }
};

TEST_F(RatingPopupTest, EachAnswerClosesThePopupAndRatingRewardsAVersionOnce) {
    EXPECT_FALSE(GUIRatingPopup::ShouldShow());
    struct Case {
        const char* what;
        std::function<void(GUIRatingPopup&)> answer;
        int coins;
        bool stored;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"remind me later", [](GUIRatingPopup& p) { p.RemindMe(); }, 0, false, {}},
        {"no thanks", [](GUIRatingPopup& p) { p.NoThanks(); }, 0, true, {}},
        {"rate after declining this version", [](GUIRatingPopup& p) { p.Okay(); }, 0, true, {"https://store.example/ski"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        const int coins = GameState::CoinCount();
        GUIRatingPopup* popup = Make();
        ASSERT_TRUE(popup->transitionAnimator->IsShowing());
        c.answer(*popup);
        Run(2.f);
        EXPECT_FALSE(popup->transitionAnimator->IsShowing());
        EXPECT_EQ(GameState::CoinCount() - coins, c.coins);
        EXPECT_EQ(GameState::GetString(GUIRatingPopup::s_versionKey) == AppInfo::Version(), c.stored);
        EXPECT_EQ(opened, c.opened);
        // An answer once it has closed does nothing.
        popup->Okay();
        EXPECT_EQ(GameState::CoinCount() - coins, c.coins);
    }
}

TEST_F(RatingPopupTest, RatingANewVersionGivesItsCoinsAndASecondRatingNone) {
    GameState::SetString(GUIRatingPopup::s_versionKey, "0.9.0");
    const int coins = GameState::CoinCount();
    Make()->Okay();
    Run(2.f);
    Make()->Okay();
    Run(2.f);
    EXPECT_EQ(GameState::CoinCount() - coins, GUIRatingPopup::kRatingCoins);
}

}  // namespace
