// The launcher step: channel, frame rate, the intro and the one load of the profile.
#include "core/Launcher.h"
#include "engine/ContentPaths.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "persistence/PersistenceTest.h"
#include "platform/DeviceInfo.h"

#include <cstdlib>

namespace {

class LauncherTest : public persistence_test::PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        const char* data = std::getenv("SKI_DATA");
        engine::World::Get().SetDataPath(data ? std::string(data) : engine::ContentPaths::For({}).data);
    }
    void TearDown() override {
        platform::DeviceInfo::SetGraphicsDeviceName("Null Device");
        PersistenceTest::TearDown();
    }
    static Launcher* MakeLauncher(engine::GameObject** yeti = nullptr) {
        auto* figure = engine::GameObject::Create("Yeti");
        figure->transform().SetPosition({-20.f, 0.f, 0.f});
        auto* go = engine::GameObject::Create("Launcher");
        go->SetActive(false);
        auto* launcher = go->AddComponent<Launcher>();
        launcher->yeti = figure;
        if (yeti) *yeti = figure;
        return launcher;
    }
};

TEST_F(LauncherTest, FrameRateByGraphicsDevice) {
    struct Case {
        const char* device;
        int fps;
        float fixedStep;
    };
    const Case cases[] = {
        {"Mali-T604", 60, 0.02f},       {"Adreno (TM) 320", 60, 0.02f}, {"PowerVR SGX 544", 60, 0.02f},
        {"mali-t604", 45, 1 / 22.5f},   {"Adreno (TM)  320", 45, 1 / 22.5f}, {"", 45, 1 / 22.5f},
        {"Null Device", 45, 1 / 22.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        persistence_test::ResetAll();
        engine::Time::SetFixedDeltaTime(0.02f);
        platform::DeviceInfo::SetGraphicsDeviceName(c.device);
        Launcher::CHANNELID = 3;
        MakeLauncher()->gameObject().SetActive(true);
        EXPECT_EQ(engine::Time::targetFrameRate(), c.fps);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.fixedStep);
        EXPECT_EQ(Launcher::CHANNELID, 25);
        EXPECT_EQ(ProfileLinks::Get().buildChannel(), 25);
    }
}

TEST_F(LauncherTest, IntroWalksThenLoadsTheProfileAndTheGameScene) {
    engine::GameObject* yeti = nullptr;
    Launcher* launcher = MakeLauncher(&yeti);
    launcher->gameObject().SetActive(true);
    auto& world = engine::World::Get();
    for (int i = 0; i < 19; ++i) world.Step(0.1f);
    EXPECT_FALSE(GameState::IsInstantiated());
    EXPECT_NEAR(yeti->transform().position().x, -20.f + 20.f * 1.9f, 1e-3f);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_TRUE(GameState::IsInstantiated());
    EXPECT_FALSE(GameState::IsLoadRequested());
    EXPECT_EQ(world.ActiveSceneName(), "ski");
}

TEST_F(LauncherTest, ALongFirstFrameSkipsTheWalk) {
    engine::GameObject* yeti = nullptr;
    Launcher* launcher = MakeLauncher(&yeti);
    engine::DontDestroyOnLoad(yeti);  // looked at after the game scene replaced the launcher's
    launcher->duration = 0.05f;
    launcher->gameObject().SetActive(true);
    engine::World::Get().Step(0.1f);
    EXPECT_EQ(engine::World::Get().ActiveSceneName(), "ski");
    EXPECT_EQ(yeti->transform().position().x, -20.f);
    EXPECT_TRUE(GameState::IsInstantiated());
}

TEST_F(LauncherTest, TheLauncherSceneLeadsToTheGameScene) {
    auto& world = engine::World::Get();
    ASSERT_TRUE(world.LoadSceneNow("launcher"));
    for (int i = 0; i < 200 && world.ActiveSceneName() != "ski"; ++i) world.Step(1.f / 45.f);
    EXPECT_EQ(world.ActiveSceneName(), "ski");
    EXPECT_TRUE(GameState::IsInstantiated());
}

}  // namespace
