// The publisher bridge without an SDK: online parameters and switches fall back to their defaults.
#include "core/Launcher.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/wdjAdManager.h"

#include <gtest/gtest.h>

namespace {

class KarvexSDKManagerTest : public ::testing::Test {
protected:
    void TearDown() override { KarvexSDKManager::SetOnlineParams({}); }
};

TEST_F(KarvexSDKManagerTest, ParametersAndSwitches) {
    EXPECT_EQ(KarvexSDKManager::GetUMOnlineParams("SHOWADEND_COOLDOWN", "2"), "2");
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
    EXPECT_FALSE(KarvexSDKManager::GetSwitchByKeyDefaultOn("c"));
    EXPECT_EQ(KarvexSDKManager::GetWsitchByKeyValue("a_b"), "on");
    EXPECT_TRUE(KarvexSDKManager::IsBrakka4399ButtonSwitch());
    EXPECT_FALSE(KarvexSDKManager::isShowMoreGame());
}

TEST_F(KarvexSDKManagerTest, TheLauncherMakesAClosedChannelAdvertManager) {
    platform_test::TempFolder root;
    platform::Folders::Configure(root.path());
    engine::World::Reset();
    Launcher::m_wdjAdManager.reset();
    engine::GameObject::Create("Launcher")->AddComponent<Launcher>();
    ASSERT_TRUE(Launcher::m_wdjAdManager);
    EXPECT_FALSE(Launcher::m_wdjAdManager->m_isOpen);
    engine::World::Reset();
    Launcher::m_wdjAdManager.reset();
    platform::Folders::Configure(std::nullopt);
}

}  // namespace
