// The desktop SDK's adverts: an in-game panel that runs its countdown in real time (also while the
// game stands still) and rewards only when watched to the end.
#include "platform/LocalPublisherSdk.h"
#include "publisher/AdvertPanel.h"
#include "publisher/KarvexSDKManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

class AdvertPanelTest : public ::testing::Test {
protected:
    std::string saved;
    void SetUp() override {
        engine::World::Reset();
        KarvexSDKManager::ResetForTesting();
        // Kept so that TearDown can put it back after its own reset; SKI_DATA, when set, replaces
        // it for the test.
        saved = engine::World::Get().DataPath();
        if (const char* data = std::getenv("SKI_DATA")) engine::World::Get().SetDataPath(data);
    }
    void TearDown() override {
        // A test sets the scale to 0, which would otherwise leave later tests with stopped game
        // time.
        engine::Time::SetTimeScale(1.f);
        engine::World::Reset();
        engine::World::Get().SetDataPath(saved);
        KarvexSDKManager::ResetForTesting();
    }
    static void Run(float seconds) {
        // Adding 1/30 in floats can give one step more or less than expected, so the waits in the
        // tests keep clear of the countdown's end.
        for (float t = 0.f; t < seconds; t += 1.f / 30.f) engine::World::Get().Step(1.f / 30.f);
    }
    static void MakeBridge(bool withPanel) {
        auto* go = engine::GameObject::Create("KarvexSDKManager");
        // Inactive until the prefab is assigned, so the bridge already has its panel when it is
        // enabled.
        go->SetActive(false);
        auto* bridge = go->AddComponent<KarvexSDKManager>();
        if (withPanel) bridge->advertPanelPrefab = engine::World::Get().LoadTemplate("gui/AdvertPanel");
        go->SetActive(true);
    }
};

TEST_F(AdvertPanelTest, WatchedToTheEndOrClosed) {
    MakeBridge(true);
    ASSERT_TRUE(KarvexSDKManager::VideoIsReady());
    struct Case {
        const char* name;
        bool closeEarly;
        bool rewarded;
    };
    for (const Case& c : {Case{"watched", false, true}, Case{"closed after a second", true, false}}) {
        SCOPED_TRACE(c.name);
        // Empty means no answer yet, which differs from an answer of false; the check after the
        // first second tests for the former.
        std::optional<bool> heard;
        engine::Time::SetTimeScale(0.f);  // as the revive offer leaves the game
        KarvexSDKManager::ShowVideoAd([&](bool watched) { heard = watched; });
        auto* panel = engine::FindObjectOfType<AdvertPanel>();
        ASSERT_NE(panel, nullptr);
        Run(1.f);
        EXPECT_FALSE(heard);
        if (c.closeEarly) panel->Close();
        // With the second already run this makes 3.5 s at time scale 0, so a reward here shows
        // that the countdown does not follow game time. The closed panel must have answered false
        // by now.
        Run(2.5f);
        // Stops the test before an empty answer is read on the next line.
        ASSERT_TRUE(heard);
        EXPECT_EQ(*heard, c.rewarded);
        EXPECT_EQ(engine::FindObjectOfType<AdvertPanel>(), nullptr) << "the panel goes";
    }
    // An interstitial is the same panel; nobody waits for it.
    KarvexSDKManager::showInterstitialAd();
    EXPECT_NE(engine::FindObjectOfType<AdvertPanel>(), nullptr);
    Run(3.5f);
    EXPECT_EQ(engine::FindObjectOfType<AdvertPanel>(), nullptr);
}

TEST_F(AdvertPanelTest, NoPanelNoVideo) {
    MakeBridge(false);
    EXPECT_FALSE(KarvexSDKManager::VideoIsReady());
    std::optional<bool> heard;
    KarvexSDKManager::ShowVideoAd([&](bool watched) { heard = watched; });
    Run(0.2f);
    // Without a panel the caller still gets an answer, and it is false, so code waiting for the
    // callback can go on.
    ASSERT_TRUE(heard);
    EXPECT_FALSE(*heard);
}

}  // namespace
