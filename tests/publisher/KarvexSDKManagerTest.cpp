// The publisher bridge without an SDK: online parameters and switches fall back to their defaults.
#include "core/Launcher.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"
#include "publisher/KarvexOnlineManager.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/wdjAdManager.h"

#include <gtest/gtest.h>

namespace {

// The online parameters are shared by the whole process, so each test hands back an empty set when
// it ends.
class KarvexSDKManagerTest : public ::testing::Test {
protected:
    void TearDown() override { KarvexSDKManager::SetOnlineParams({}); }
};

TEST_F(KarvexSDKManagerTest, ParametersAndSwitches) {
    EXPECT_EQ(KarvexSDKManager::GetUMOnlineParams("SHOWADEND_COOLDOWN", "2"), "2");
    // The same missing key reads off through one getter and on through the other; the default lies
    // in the choice of getter, not in the key.
    EXPECT_FALSE(KarvexSDKManager::GetSwitchByKey("a.b"));
    EXPECT_TRUE(KarvexSDKManager::GetSwitchByKeyDefaultOn("a.b"));
    EXPECT_EQ(KarvexSDKManager::GetWsitchByKeyValue("a.b"), "");
    EXPECT_FALSE(KarvexSDKManager::IsBrakka4399ButtonSwitch());

    // Keys are read exactly as written: "." is not read as "_".
    KarvexSDKManager::SetOnlineParams({{"a_b", "on"}, {"x.y", "on"}, {"c", "off"}, {"Brakka4399ButtonSwitch", "True"}});
    EXPECT_FALSE(KarvexSDKManager::GetSwitchByKey("a.b"));
    EXPECT_TRUE(KarvexSDKManager::GetSwitchByKey("a_b"));
    EXPECT_TRUE(KarvexSDKManager::GetSwitchByKey("x.y"));
    EXPECT_FALSE(KarvexSDKManager::GetSwitchByKey("x_y"));
    // A stored "off" wins over the default of on, which only fills in for a key that is missing.
    EXPECT_FALSE(KarvexSDKManager::GetSwitchByKeyDefaultOn("c"));
    EXPECT_EQ(KarvexSDKManager::GetWsitchByKeyValue("a_b"), "on");
    // This switch accepts "True", so its reading is wider than that of GetSwitchByKey, which takes
    // the exact word "on".
    EXPECT_TRUE(KarvexSDKManager::IsBrakka4399ButtonSwitch());
    EXPECT_FALSE(KarvexSDKManager::isShowMoreGame());
}

TEST_F(KarvexSDKManagerTest, TheLauncherMakesAClosedChannelAdvertManager) {
    platform_test::TempFolder root;
    platform::Folders::Configure(root.path());
    engine::World::Reset();
    // The static pointer is emptied first, so the assertion below can pass only if the Launcher
    // component made the manager.
    Launcher::m_wdjAdManager.reset();
    engine::GameObject::Create("Launcher")->AddComponent<Launcher>();
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_TRUE(Launcher::m_wdjAdManager);
    EXPECT_FALSE(Launcher::m_wdjAdManager->m_isOpen);
    // The clean-up undoes the set-up: the world goes with its Launcher, then the static manager,
    // and last the folder setting, so that later tests do not point at a deleted folder.
    engine::World::Reset();
    Launcher::m_wdjAdManager.reset();
    platform::Folders::Configure(std::nullopt);
}

}  // namespace

namespace {

// The typed online getters and their defaults, and the upgrade mark.
TEST(KarvexOnlineManagerTest, TypedReadsAndDefaults) {
    // The texts are chosen to show how the typed getters read: "true", "ON" and "1" all count as
    // on, "many" is no number and "yes?" is no flag. RewardAdAmount and RewardAdSwitch are left
    // out on purpose to show their defaults, 100 and off.
    KarvexSDKManager::SetOnlineParams({{"RewardAdInterval", "30"}, {"RewardAdCount", "many"}, {"ExitAdSwitch", "true"},
                                       {"PauseAdSwitch", "ON"}, {"ISOPENREDEEMCODE", "yes?"}, {"NoviceGiftSwitch", "1"}});
    EXPECT_EQ(KarvexOnlineManager::GetRewardAdInterval(), 30);
    EXPECT_EQ(KarvexOnlineManager::GetRewardAdCount(), 10) << "not a number: the default";
    EXPECT_EQ(KarvexOnlineManager::GetRewardAdAmount(), 100) << "missing: the default";
    EXPECT_TRUE(KarvexOnlineManager::GetExitAdSwitch());
    EXPECT_TRUE(KarvexOnlineManager::GetPauseAdSwitch());
    EXPECT_FALSE(KarvexOnlineManager::GetRewardAdSwitch());
    EXPECT_FALSE(KarvexSDKManager::IsOpenRedeemCode()) << "a text that is no flag keeps the default";
    EXPECT_TRUE(KarvexSDKManager::NoviceGiftSwitch());
    KarvexSDKManager::ResetForTesting();

    platform_test::TempFolder root;
    platform::Folders::Configure(root.path());
    // Preferences are cleared after the folder is set, so the second half works on the temporary
    // folder and not on values held from before.
    platform::PlayerPrefs::ResetForTesting();
    // Each pair is the mark before and after the call, with -1 standing for no mark at all.
    // Missing, 0 and 1 become 2, while 5 stays 5: a higher mark is not lowered.
    for (auto [before, after] : {std::pair{-1, 2}, std::pair{0, 2}, std::pair{1, 2}, std::pair{5, 5}}) {
        SCOPED_TRACE(before);
        if (before < 0)
            platform::PlayerPrefs::DeleteKey("upgrade_performed");
        else
            platform::PlayerPrefs::SetInt("upgrade_performed", before);
        AnalyticsManager::SendUpgradeEvent();
        EXPECT_EQ(platform::PlayerPrefs::GetInt("upgrade_performed"), after);
    }
    // The preferences are reset while the temporary folder is still configured; only then is the
    // folder setting taken back.
    platform::PlayerPrefs::ResetForTesting();
    platform::Folders::Configure(std::nullopt);
}

}  // namespace
