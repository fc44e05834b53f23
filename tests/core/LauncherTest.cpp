// The launcher step: channel, frame rate, the intro and the one load of the profile.
#include "core/Launcher.h"
#include "engine/ContentPaths.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "persistence/PersistenceTest.h"
#include "core/SkiGameManager.h"
#include "platform/AndroidHost.h"
#include "platform/DeviceInfo.h"
#include "platform/FakePublisherSdk.h"

#include <cstdlib>

namespace {

// Drives a launcher, built by hand or loaded with its scene, through frames of the engine world
// and checks what it leaves behind: frame rate, channel, game state and active scene. A hand-built
// launcher stays inactive until the test has arranged the device name or the launcher's fields,
// and activating it starts the work. Several of the values involved are static and outlive a
// single test, so the teardown puts them back before the next one runs.
class LauncherTest : public persistence_test::PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        // SKI_DATA overrides the content folder; without it the default content path serves, so
        // the scenes can load either way.
        const char* data = std::getenv("SKI_DATA");
        engine::World::Get().SetDataPath(data ? std::string(data) : engine::ContentPaths::For({}).data);
    }
    void TearDown() override {
        platform::DeviceInfo::SetGraphicsDeviceName("Null Device");
        platform::PublisherSdk::Install(nullptr);
        platform::AndroidHost::Reset();
        SkiGameManager::m_publishChannelname.clear();
        // The network flag has to go back to true here, because huoquTime only ever lowers it and
        // a later test would otherwise start with the loss still recorded.
        Launcher::m_isNetOpen = true;
        Launcher::m_JavahasDuiHuanMa = true;
        Launcher::m_hasDuiHuanMa = false;
        PersistenceTest::TearDown();
    }
    static Launcher* MakeLauncher(engine::GameObject** yeti = nullptr) {
        auto* figure = engine::GameObject::Create("Yeti");
        figure->transform().SetPosition({-20.f, 0.f, 0.f});
        auto* go = engine::GameObject::Create("Launcher");
        // Inactive before the component is added, so that the caller can still change fields such
        // as duration before SetActive(true) sets the launcher going.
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
    // The device name has to match exactly: a lower-case "mali-t604" or a doubled space in "Adreno
    // (TM)  320" falls back to 45 frames per second. The fixed step is then 1 / 22.5, about 0.044
    // s, which is two frames at 45.
    const Case cases[] = {
        {"Mali-T604", 60, 0.02f},       {"Adreno (TM) 320", 60, 0.02f}, {"PowerVR SGX 544", 60, 0.02f},
        {"mali-t604", 45, 1 / 22.5f},   {"Adreno (TM)  320", 45, 1 / 22.5f}, {"", 45, 1 / 22.5f},
        {"Null Device", 45, 1 / 22.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        persistence_test::ResetAll();
        // Put back for each case, since a 45 fps case leaves 1 / 22.5 behind and the next 60 fps
        // case expects 0.02.
        engine::Time::SetFixedDeltaTime(0.02f);
        platform::DeviceInfo::SetGraphicsDeviceName(c.device);
        // A value other than the expected 25, so that the check below proves that the launcher
        // wrote it.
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
    // Nineteen steps of 0.1 s reach 1.9 s, just before the walk ends. At 20 units a second the
    // figure has gone from -20 to -20 + 38 = 18, and no profile may exist yet.
    for (int i = 0; i < 19; ++i) world.Step(0.1f);
    EXPECT_FALSE(GameState::IsInstantiated());
    EXPECT_NEAR(yeti->transform().position().x, -20.f + 20.f * 1.9f, 1e-3f);
    // Two steps rather than one, so that rounding in the summed 0.1 s steps cannot leave the
    // launcher a hair short of its end.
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
    // Shorter than the single 0.1 s step below, so the intro is already over in its first frame
    // and the figure must still stand at exactly -20.
    launcher->duration = 0.05f;
    launcher->gameObject().SetActive(true);
    engine::World::Get().Step(0.1f);
    EXPECT_EQ(engine::World::Get().ActiveSceneName(), "ski");
    EXPECT_EQ(yeti->transform().position().x, -20.f);
    EXPECT_TRUE(GameState::IsInstantiated());
}

// What the host reports to the launcher: reachability, the channel's redeem and the publish
// channel's code, which picks texts and switches and so is taken only as a plain code.
TEST_F(LauncherTest, TheHostsReports) {
    auto fake = std::make_shared<platform::FakePublisherSdk>();
    platform::PublisherSdk::Install(fake);
    fake->network = true;
    Launcher::huoquTime();
    // Holds only because the flag starts out true; a reachable network does not set it, as the
    // third call shows.
    EXPECT_TRUE(Launcher::m_isNetOpen);
    fake->network = false;
    Launcher::huoquTime();
    EXPECT_FALSE(Launcher::m_isNetOpen);
    fake->network = true;
    Launcher::huoquTime();
    EXPECT_FALSE(Launcher::m_isNetOpen) << "only the loss is reported";

    struct RedeemCase {
        bool hostOffers;
        int redeemedFlag;
        bool due;
    };
    GameState::Synchronise();
    // The redeem is due only when the host offers it and the stored flag is still 0; either
    // condition failing clears it.
    for (const RedeemCase& c : {RedeemCase{true, 0, true}, RedeemCase{true, 1, false}, RedeemCase{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "host offers " << c.hostOffers << ", redeemed " << c.redeemedFlag);
        Launcher::m_JavahasDuiHuanMa = c.hostOffers;
        GameState::SetInt("DuiHuanMaflag", c.redeemedFlag);
        Launcher::getHasDuihuanma();
        EXPECT_EQ(Launcher::m_hasDuiHuanMa, c.due);
    }

    MakeLauncher()->gameObject().SetActive(true);
    struct ChannelCase {
        const char* sent;
        const char* kept;
    };
    // The order matters: a refused code leaves the previous one in place, so the rows after
    // "TX_YYB-2" expect it again. Empty text, a space, dots and slashes, and bytes outside ASCII
    // are refused. The last two rows mark the length limit: 33 characters are refused, 32 are
    // taken.
    const ChannelCase channels[] = {
        {"CMCC", "CMCC"},
        {"TX_YYB-2", "TX_YYB-2"},
        {"", "TX_YYB-2"},
        {"CM CC", "TX_YYB-2"},
        {"../CT", "TX_YYB-2"},
        {"\xe7\xa7\xbb\xe5\x8a\xa8", "TX_YYB-2"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "TX_YYB-2"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
    };
    for (const ChannelCase& c : channels) {
        SCOPED_TRACE(c.sent);
        platform::AndroidHost::Get().Send(Launcher::kReceiver, "setPublishChannelName", c.sent);
        platform::AndroidHost::Get().Poll();
        EXPECT_EQ(SkiGameManager::m_publishChannelname, c.kept);
    }
    platform::AndroidHost::Get().Send(Launcher::kReceiver, "successRes", "");
    platform::AndroidHost::Get().Poll();
    EXPECT_EQ(SkiGameManager::m_publishChannelname, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345") << "other messages change nothing";
}

TEST_F(LauncherTest, TheLauncherSceneLeadsToTheGameScene) {
    auto& world = engine::World::Get();
    ASSERT_TRUE(world.LoadSceneNow("launcher"));
    // Ends as soon as the game scene is active; the limit of 200 frames, about 4.4 s, makes a
    // launcher that never gets there fail instead of hang.
    for (int i = 0; i < 200 && world.ActiveSceneName() != "ski"; ++i) world.Step(1.f / 45.f);
    EXPECT_EQ(world.ActiveSceneName(), "ski");
    EXPECT_TRUE(GameState::IsInstantiated());
}

}  // namespace
